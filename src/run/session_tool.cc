// The horax-session tool: strict arguments, then one appended record.
#include "run/session_tool.h"

#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "history/session_writer.h"
#include "run/strict_arguments.h"
#include "run/tool_usage.h"
#include "text/words.h"

namespace horax {
namespace {

constexpr std::string_view kUsage[] = {
    "Usage: horax-session FILE ADDRESS SECONDS in|out",
    "Appends one session to the mailer's history file FILE (made with its",
    "marker when missing), so that HORAX can account it when run next.",
    "  FILE     the history file, e.g. T-HIST.$01 (quote the $ in a shell)",
    "  ADDRESS  the remote address, zone:net/node or zone:net/node.point",
    "  SECONDS  the length of the session, a whole number from 0 to 2147483647",
    "  in|out   an inbound or an outbound session, in any letter case",
    "Exit codes: 0 appended, 1 the file cannot be used, 2 bad arguments.",
};

// Leaves *direction alone when the word is neither of the two.
bool ParseDirection(std::string_view text, SessionDirection* direction) {
  std::string word = UpperCased(text);
  if (word != "IN" && word != "OUT") return false;
  *direction =
      word == "IN" ? SessionDirection::kInbound : SessionDirection::kOutbound;
  return true;
}

// Ties the usage text and the exit code for bad arguments to every complaint, so the checks below
// differ only in their wording.
int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kSessionToolBadArguments);
}

// Error 5, for example, becomes " (error 5)", with the leading blank that lets it follow a file
// name directly.
std::string ErrorText(DosError error) {
  return " (error " + std::to_string(error) + ")";
}

}  // namespace

// Checks all the arguments before the file is touched, so a bad command line can't create or
// change a history file. What AppendSession reports is then turned into one console line and an
// exit code.
int RunSessionTool(const std::vector<std::string>& args, FileSystem& files,
                   Console& console) {
  // Help is recognized only as the sole argument. With "-h" and one more word the count check
  // below refuses the line with "Expected 4 arguments, got 2."
  if (args.size() == 1 &&
      (args[0] == "-h" || args[0] == "--help" || args[0] == "/?")) {
    ShowUsage(console, kUsage);
    return kSessionToolDone;
  }
  if (args.size() != 4) {
    return Refuse(console, "Expected 4 arguments, got " +
                               std::to_string(args.size()) + ".");
  }
  const std::string& file = args[0];
  NodeAddress address;
  std::uint32_t seconds = 0;
  SessionDirection direction = SessionDirection::kInbound;
  // Trimming serves this test only; a name with blanks around it is passed on as given.
  if (Trimmed(file).empty()) {
    return Refuse(console, "No FILE given.");
  }
  if (!ParseStrictAddress(args[1], &address)) {
    return Refuse(console, "Bad ADDRESS: " + args[1]);
  }
  if (!ParseStrictDecimal(args[2], 2147483647, &seconds)) {
    return Refuse(console, "Bad SECONDS: " + args[2]);
  }
  if (!ParseDirection(args[3], &direction)) {
    return Refuse(console, "Bad direction: " + args[3] + " (in or out)");
  }

  // The cast keeps the value because ParseStrictDecimal has already refused seconds above
  // 2147483647.
  AppendResult result = AppendSession(
      files, file,
      MakeSessionRecord(
          Session{address, direction, static_cast<std::int32_t>(seconds)}));
  std::string message;
  // Success returns from within its case, and the failures leave the switch with their message for
  // the shared ending. A new AppendFailure value needs a case here, or an empty line would be
  // shown.
  switch (result.failure) {
    case AppendFailure::kNone:
      message =
          std::string(direction == SessionDirection::kInbound ? "Inbound"
                                                              : "Outbound") +
          " session of " + std::to_string(seconds) + " seconds with " +
          FormatAddress(address) +
          (result.created ? " written to new " : " appended to ") + file + ".";
      // The record is already in the file, so a console that cannot be written does not change the
      // exit code.
      IgnoreError(console.WriteLine(message));
      return kSessionToolDone;
    case AppendFailure::kOpen:
      message = "Error opening " + file + ErrorText(result.error) + ".";
      break;
    case AppendFailure::kRead:
      message = "Error reading " + file + ErrorText(result.error) +
                "; the file is left as it was.";
      break;
    // No error number is shown, since the file was read without trouble and only its contents are
    // wrong.
    case AppendFailure::kBadMarker:
      message = file +
                " is no history file (its first two bytes are not the "
                "marker 241); the file is left as it was.";
      break;
    // The text promises an unchanged file, so AppendSession must keep to that when a write fails.
    case AppendFailure::kWrite:
      message = "Error writing " + file + ErrorText(result.error) +
                "; the file is left as it was.";
      break;
    // Here the record was written but the close failed, so the message leaves open whether it
    // arrived.
    case AppendFailure::kClose:
      message = "Error closing " + file + ErrorText(result.error) +
                "; the session may be missing from it.";
      break;
  }
  IgnoreError(console.WriteLine(message));
  return kSessionToolFileError;
}

}  // namespace horax
