// The horax-session tool: strict arguments, then one appended record.
#include "session/session_tool.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "address/address.h"
#include "config/control_file.h"
#include "history/session_text.h"
#include "history/session_writer.h"
#include "platform/dos_name.h"
#include "run/driver.h"
#include "runtime/node_lock.h"
#include "runtime/node_owner.h"
#include "runtime/run_context.h"
#include "runtime/tool_help.h"
#include "text/number.h"
#include "text/words.h"

namespace horax {
namespace {

// Checks the whole command line, then appends one session record to the named file or, with
// --account, takes the node lock, finds the history file through the settings, appends there and
// runs horax in the same process. Bad arguments are refused before the file system is touched, so
// they leave nothing behind. The lock is taken before the settings are read and let go after the
// run, and horax is started only when the append succeeded.
constexpr std::string_view kProgram = "horax-session";

constexpr std::string_view kUsage[] = {
    "Usage: horax-session FILE ADDRESS SECONDS in|out",
    "       horax-session --account TASK ADDRESS SECONDS in|out",
    "Appends one session to the mailer's history file FILE (made with its",
    "marker when missing), so that HORAX can account it when run next.",
    "  FILE     the history file, e.g. T-HIST.$01 (quote the $ in a shell)",
    "  ADDRESS  the remote address, zone:net/node or zone:net/node.point",
    "  SECONDS  the length of the session, a whole number from 0 to 2147483647",
    "  in|out   an inbound or an outbound session, in any letter case",
    "  --account TASK  in the node directory, under the node lock: append to",
    "           the history file horax TASK reads (SYSPATH of HORAX.CTL) and",
    "           run horax TASK (0 to 255) at once, written and accounted in",
    "           one step; the exit code is then that of horax",
    "Exit codes: 0 appended, 1 the file cannot be used, 2 bad arguments, 3 a",
    "FILE after --account TASK that horax TASK does not read (not written).",
};

constexpr std::string_view kAccountOption = "--account";

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kSessionToolBadArguments);
}

// ": No such file or directory", the system's words for the failure just met.
std::string Reason(const FileSystem& files, DosError error) {
  return ": " + files.ErrorText(error);
}

// Appends the session to `file` and says so, or why not; the tool's exit
// code.
int Append(FileSystem& files, Console& console, const std::string& file,
           const Session& session) {
  AppendResult result = AppendSession(files, file, MakeSessionRecord(session));
  std::string message;
  // Success returns from inside the switch; a failure only sets its message and shares the write
  // and the exit code 1 below. A new AppendFailure value needs a case here, or an empty line would
  // be shown for it.
  switch (result.failure) {
    case AppendFailure::kNone:
      message = std::string(session.direction == SessionDirection::kInbound
                                ? "Inbound"
                                : "Outbound") +
                " session of " + std::to_string(session.seconds) +
                " seconds with " + FormatAddress(session.address) +
                (result.created ? " written to new " : " appended to ") + file +
                ".";
      // The record is in the file by now, so a failed console line must not turn the result into a
      // failure: with --account this code decides whether horax is run.
      IgnoreError(console.WriteLine(message));
      return kSessionToolDone;
    case AppendFailure::kOpen:
      message = "Error opening " + file + Reason(files, result.error) + ".";
      break;
    case AppendFailure::kRead:
      message = "Error reading " + file + Reason(files, result.error) +
                "; the file is left as it was.";
      break;
    case AppendFailure::kBadMarker:
      message = file +
                " is no history file (its first two bytes are not the "
                "marker 241); the file is left as it was.";
      break;
    case AppendFailure::kWrite:
      message = "Error writing " + file + Reason(files, result.error) +
                "; the file is left as it was.";
      break;
    case AppendFailure::kClose:
      message = "Error closing " + file + Reason(files, result.error) +
                "; the session may be missing from it.";
      break;
  }
  IgnoreError(console.WriteLine(message));
  return kSessionToolFileError;
}

// What --account is asked to do.
struct Accounting {
  std::string task;                 // as typed, for the run of horax
  std::uint32_t task_number = 0;    // 0 to 255
  std::optional<std::string> file;  // the FILE given, to be horax's own
};

// Under the node lock: the history file horax reads, the session appended
// to it, horax run.
int AccountUnderLock(const Platform& platform, const Accounting& accounting,
                     const Session& session) {
  FileSystem& files = platform.files;
  Console& console = platform.console;
  const std::string task_text = Decimal(accounting.task_number);
  Settings settings;
  // Without the settings SYSPATH is not known, so the session is written nowhere, not even to a
  // FILE that was given, as there is nothing to compare it with.
  if (DosError e = LoadSettings(files, &settings); e != kOk) {
    IgnoreError(console.WriteLine(
        "Cannot read " + std::string(kControlFileName) + Reason(files, e) +
        "; the history file of horax " + task_text +
        " is not known, and nothing was written."));
    return kSessionToolFileError;
  }
  // The cast loses nothing, because RunSessionTool lets only a TASK of 0 to 255 through. Task 7
  // with SYSPATH HIST gives HIST\T-HIST.$07.
  const std::string history = HistoryFileName(
      settings.sys_path, static_cast<std::uint8_t>(accounting.task_number));
  // Compares the files and not their spelling, so hist/t-hist.$01 passes for HIST\T-HIST.$01. This
  // has to come before the append: a session put into another file would not be read by the run
  // that follows.
  if (accounting.file &&
      IdentityOf(files, *accounting.file) != IdentityOf(files, history)) {
    IgnoreError(console.WriteLine(
        *accounting.file + " is not the history file that horax " + task_text +
        " reads: that is " + history +
        " (SYSPATH of HORAX.CTL); nothing was written."));
    return kSessionToolNotTheHistoryFile;
  }
  // A FILE that was given names the same file as history here; it is used as typed so that the
  // message shows the caller's own spelling.
  int code = Append(files, console, accounting.file.value_or(history), session);
  // The run takes the lock this process holds already, and gives it back.
  if (code == kSessionToolDone) code = RunMain({accounting.task}, platform);
  // This is the exit code of horax after a run, and otherwise that of the failed append.
  return code;
}

// Appends and accounts under one hold of the node lock.
int AppendAndAccount(const Platform& platform, const Accounting& accounting,
                     const Session& session) {
  RunContext run(platform);
  // Returns without unlocking, since the lock was not obtained.
  if (Outcome o = WaitForNodeLock(run); o.ends()) return o.exit_code();
  int code = AccountUnderLock(platform, accounting, session);
  // AccountUnderLock reports its failures by return code, so they too pass through here. A return
  // added between the wait and this line would skip the release.
  platform.files.UnlockNode();
  return code;
}

}  // namespace

int RunSessionTool(const std::vector<std::string>& args,
                   const Platform& platform) {
  Console& console = platform.console;
  // Asked before the arguments are counted, as a lone -h would otherwise be refused for their
  // number.
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kSessionToolDone;
  }
  const bool account = !args.empty() && args[0] == kAccountOption;
  // --account TASK [FILE] ADDRESS SECONDS in|out, or FILE ADDRESS ...
  const bool with_file = !account || args.size() == 6;
  const std::size_t expected = account ? 5 : 4;
  // With --account both five and six arguments pass, the sixth being the optional FILE; the
  // complaint names five, the count without it. The indexing below relies on this check.
  if (args.size() != expected && !(account && args.size() == 6)) {
    return Refuse(console, "Expected " + std::to_string(expected) +
                               " arguments, got " +
                               std::to_string(args.size()) + ".");
  }
  Accounting accounting;
  if (account) {
    accounting.task = args[1];
    // Digits only, so -1 and RESET are refused here as well as 256. The typed text is kept beside
    // the number: 007 is handed to horax as 007, while the messages say 7.
    if (!ParseStrictDecimal(args[1], 255, &accounting.task_number)) {
      return Refuse(console, "Bad TASK: " + args[1]);
    }
  }
  const std::size_t first = account ? 2 : 0;  // FILE or ADDRESS
  // Index of ADDRESS, with SECONDS and the direction behind it: 1 for the plain form, 2 for
  // --account without FILE and 3 with it, so fields + 2 is the last argument in each form.
  const std::size_t fields = first + (with_file ? 1 : 0);
  if (with_file) {
    const std::string& file = args[first];
    // A name of blanks counts as missing; the trimmed text serves this test only, and the name is
    // used as typed.
    if (Trimmed(file).empty()) return Refuse(console, "No FILE given.");
    if (account) accounting.file = file;
  }
  Session session;
  if (std::string complaint;
      !ParseStrictSession(args[fields], args[fields + 1], args[fields + 2],
                          &session, &complaint)) {
    return Refuse(console, complaint);
  }
  // Nothing is made as root in a node directory of another user.
  if (RefusesForeignNode(platform, kProgram, args)) {
    return kSessionToolFileError;
  }
  if (account) return AppendAndAccount(platform, accounting, session);
  // The plain form takes no node lock here and does not run horax.
  return Append(platform.files, console, args[0], session);
}

}  // namespace horax
