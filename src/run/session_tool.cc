// The horax-session tool: strict arguments, then one appended record.
#include "run/session_tool.h"

#include <cstdint>
#include <string_view>

#include "address/address.h"
#include "history/session_writer.h"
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

void ShowUsage(Console& console) {
  for (std::string_view line : kUsage) IgnoreError(console.WriteLine(line));
}

// A run of 1 to 10 decimal digits with a value up to `max`; nothing else.
bool ParseDecimal(std::string_view text, std::uint32_t max,
                  std::uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > max) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

// zone:net/node or zone:net/node.point, each a decimal number to 65535.
bool ParseStrictAddress(std::string_view text, NodeAddress* address) {
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return false;
  }
  std::string_view node_text = text.substr(slash + 1);
  std::string_view point_text = "0";
  if (std::size_t dot = node_text.find('.'); dot != std::string_view::npos) {
    point_text = node_text.substr(dot + 1);
    node_text = node_text.substr(0, dot);
  }
  std::uint32_t zone, net, node, point;
  if (!ParseDecimal(text.substr(0, colon), 65535, &zone) ||
      !ParseDecimal(text.substr(colon + 1, slash - colon - 1), 65535, &net) ||
      !ParseDecimal(node_text, 65535, &node) ||
      !ParseDecimal(point_text, 65535, &point)) {
    return false;
  }
  *address = NodeAddress{
      static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(net),
      static_cast<std::uint16_t>(node), static_cast<std::uint16_t>(point)};
  return true;
}

bool ParseDirection(std::string_view text, SessionDirection* direction) {
  std::string word = UpperCased(text);
  if (word != "IN" && word != "OUT") return false;
  *direction =
      word == "IN" ? SessionDirection::kInbound : SessionDirection::kOutbound;
  return true;
}

int Refuse(Console& console, const std::string& complaint) {
  IgnoreError(console.WriteLine(complaint));
  ShowUsage(console);
  return kSessionToolBadArguments;
}

std::string ErrorText(DosError error) {
  return " (error " + std::to_string(error) + ")";
}

}  // namespace

int RunSessionTool(const std::vector<std::string>& args, FileSystem& files,
                   Console& console) {
  if (args.size() == 1 &&
      (args[0] == "-h" || args[0] == "--help" || args[0] == "/?")) {
    ShowUsage(console);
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
  if (Trimmed(file).empty()) {
    return Refuse(console, "No FILE given.");
  }
  if (!ParseStrictAddress(args[1], &address)) {
    return Refuse(console, "Bad ADDRESS: " + args[1]);
  }
  if (!ParseDecimal(args[2], 2147483647, &seconds)) {
    return Refuse(console, "Bad SECONDS: " + args[2]);
  }
  if (!ParseDirection(args[3], &direction)) {
    return Refuse(console, "Bad direction: " + args[3] + " (in or out)");
  }

  AppendResult result = AppendSession(
      files, file,
      MakeSessionRecord(
          Session{address, direction, static_cast<std::int32_t>(seconds)}));
  std::string message;
  switch (result.failure) {
    case AppendFailure::kNone:
      message =
          std::string(direction == SessionDirection::kInbound ? "Inbound"
                                                              : "Outbound") +
          " session of " + std::to_string(seconds) + " seconds with " +
          FormatAddress(address) +
          (result.created ? " written to new " : " appended to ") + file + ".";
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
