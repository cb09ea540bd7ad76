// The horax-session tool: strict arguments, then one appended record.
#include "session/session_tool.h"

#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "history/session_text.h"
#include "history/session_writer.h"
#include "run/driver.h"
#include "runtime/node_lock.h"
#include "runtime/run_context.h"
#include "runtime/tool_help.h"
#include "text/number.h"
#include "text/words.h"

namespace horax {
namespace {

constexpr std::string_view kUsage[] = {
    "Usage: horax-session FILE ADDRESS SECONDS in|out",
    "       horax-session --account TASK FILE ADDRESS SECONDS in|out",
    "Appends one session to the mailer's history file FILE (made with its",
    "marker when missing), so that HORAX can account it when run next.",
    "  FILE     the history file, e.g. T-HIST.$01 (quote the $ in a shell)",
    "  ADDRESS  the remote address, zone:net/node or zone:net/node.point",
    "  SECONDS  the length of the session, a whole number from 0 to 2147483647",
    "  in|out   an inbound or an outbound session, in any letter case",
    "  --account TASK  then run horax TASK (0 to 255) at once, in the node",
    "           directory, under the node lock: written and accounted in one",
    "           step; the exit code is then that of horax",
    "Exit codes: 0 appended, 1 the file cannot be used, 2 bad arguments.",
};

constexpr std::string_view kAccountOption = "--account";

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kSessionToolBadArguments);
}

std::string ErrorText(DosError error) {
  return " (error " + std::to_string(error) + ")";
}

// Appends the session to `file` and says so, or why not; the tool's exit
// code.
int Append(FileSystem& files, Console& console, const std::string& file,
           const Session& session) {
  AppendResult result = AppendSession(files, file, MakeSessionRecord(session));
  std::string message;
  switch (result.failure) {
    case AppendFailure::kNone:
      message = std::string(session.direction == SessionDirection::kInbound
                                ? "Inbound"
                                : "Outbound") +
                " session of " + std::to_string(session.seconds) +
                " seconds with " + FormatAddress(session.address) +
                (result.created ? " written to new " : " appended to ") + file +
                ".";
      IgnoreError(console.WriteLine(message));
      return kSessionToolDone;
    case AppendFailure::kOpen:
      message = "Error opening " + file + ErrorText(result.error) + ".";
      break;
    case AppendFailure::kRead:
      message = "Error reading " + file + ErrorText(result.error) +
                "; the file is left as it was.";
      break;
    case AppendFailure::kBadMarker:
      message = file +
                " is no history file (its first two bytes are not the "
                "marker 241); the file is left as it was.";
      break;
    case AppendFailure::kWrite:
      message = "Error writing " + file + ErrorText(result.error) +
                "; the file is left as it was.";
      break;
    case AppendFailure::kClose:
      message = "Error closing " + file + ErrorText(result.error) +
                "; the session may be missing from it.";
      break;
  }
  IgnoreError(console.WriteLine(message));
  return kSessionToolFileError;
}

// Appends and accounts under one hold of the node lock.
int AppendAndAccount(const Platform& platform, const std::string& task,
                     const std::string& file, const Session& session) {
  RunContext run(platform);
  if (Outcome o = WaitForNodeLock(run); o.ends()) return o.exit_code();
  int code = Append(platform.files, platform.console, file, session);
  // The run takes the lock this process holds already, and gives it back.
  if (code == kSessionToolDone) code = RunMain({task}, platform);
  platform.files.UnlockNode();
  return code;
}

}  // namespace

int RunSessionTool(const std::vector<std::string>& args,
                   const Platform& platform) {
  Console& console = platform.console;
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kSessionToolDone;
  }
  const bool account = !args.empty() && args[0] == kAccountOption;
  const std::size_t first = account ? 2 : 0;
  if (args.size() != first + 4) {
    return Refuse(console, "Expected " + std::to_string(first + 4) +
                               " arguments, got " +
                               std::to_string(args.size()) + ".");
  }
  std::uint32_t task = 0;
  if (account && !ParseStrictDecimal(args[1], 255, &task)) {
    return Refuse(console, "Bad TASK: " + args[1]);
  }
  const std::string& file = args[first];
  if (Trimmed(file).empty()) {
    return Refuse(console, "No FILE given.");
  }
  Session session;
  if (std::string complaint;
      !ParseStrictSession(args[first + 1], args[first + 2], args[first + 3],
                          &session, &complaint)) {
    return Refuse(console, complaint);
  }
  if (account) return AppendAndAccount(platform, args[1], file, session);
  return Append(platform.files, console, file, session);
}

}  // namespace horax
