// The horax-session tool: strict arguments, then one appended record.
#include "session/session_tool.h"

#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "history/session_text.h"
#include "history/session_writer.h"
#include "runtime/tool_help.h"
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

int Refuse(Console& console, std::string_view complaint) {
  return RefuseArguments(console, complaint, kUsage, kSessionToolBadArguments);
}

std::string ErrorText(DosError error) {
  return " (error " + std::to_string(error) + ")";
}

}  // namespace

int RunSessionTool(const std::vector<std::string>& args, FileSystem& files,
                   Console& console) {
  if (IsHelpRequest(args)) {
    ShowUsage(console, kUsage);
    return kSessionToolDone;
  }
  if (args.size() != 4) {
    return Refuse(console, "Expected 4 arguments, got " +
                               std::to_string(args.size()) + ".");
  }
  const std::string& file = args[0];
  if (Trimmed(file).empty()) {
    return Refuse(console, "No FILE given.");
  }
  Session session;
  if (std::string complaint;
      !ParseStrictSession(args[1], args[2], args[3], &session, &complaint)) {
    return Refuse(console, complaint);
  }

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

}  // namespace horax
