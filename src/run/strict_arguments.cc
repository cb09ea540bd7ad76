// Numbers and addresses of the tools' command lines.
#include "run/strict_arguments.h"

#include "text/words.h"

namespace horax {

bool ParseStrictDecimal(std::string_view text, std::uint32_t max,
                        std::uint32_t* value) {
  // The length limit counts leading zeros: "0000000001" passes, while "00000000001" is refused. It
  // also keeps v below 10000000000, so the 64-bit sum cannot wrap before it is compared with max.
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

bool ParseStrictAddress(std::string_view text, NodeAddress* address) {
  // Only the first colon and slash are looked up. A second one stays inside one of the number
  // pieces, where ParseStrictDecimal refuses it.
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return false;
  }
  std::string_view node_text = text.substr(slash + 1);
  // An address without a point is point 0, so 2:5020/1000 and 2:5020/1000.0 give the same result.
  std::string_view point_text = "0";
  // The first dot splits, so "1000.1.2" leaves "1.2" as the point, which is no number. A dot at
  // the end leaves an empty point, refused as well.
  if (std::size_t dot = node_text.find('.'); dot != std::string_view::npos) {
    point_text = node_text.substr(dot + 1);
    node_text = node_text.substr(0, dot);
  }
  std::uint32_t zone, net, node, point;
  // "2:5020/1000.7" arrives here as "2", "5020", "1000" and "7". All four must pass before
  // *address is written, and the limit of 65535 makes the casts to 16 bits exact.
  if (!ParseStrictDecimal(text.substr(0, colon), 65535, &zone) ||
      !ParseStrictDecimal(text.substr(colon + 1, slash - colon - 1), 65535,
                          &net) ||
      !ParseStrictDecimal(node_text, 65535, &node) ||
      !ParseStrictDecimal(point_text, 65535, &point)) {
    return false;
  }
  *address = NodeAddress{
      static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(net),
      static_cast<std::uint16_t>(node), static_cast<std::uint16_t>(point)};
  return true;
}

// The chain stops at the first bad argument and names it. The address goes straight into *session
// before the rest is checked, so callers may use *session only after true.
bool ParseStrictSession(std::string_view address, std::string_view seconds,
                        std::string_view direction, Session* session,
                        std::string* complaint) {
  std::uint32_t value = 0;
  const std::string word = UpperCased(direction);
  if (!ParseStrictAddress(address, &session->address)) {
    *complaint = "Bad ADDRESS: " + std::string(address);
  } else if (!ParseStrictDecimal(seconds, 2147483647, &value)) {
    *complaint = "Bad SECONDS: " + std::string(seconds);
  } else if (word != "IN" && word != "OUT") {
    *complaint = "Bad direction: " + std::string(direction) + " (in or out)";
  } else {
    session->seconds = static_cast<std::int32_t>(value);
    session->direction =
        word == "IN" ? SessionDirection::kInbound : SessionDirection::kOutbound;
    return true;
  }
  return false;
}

}  // namespace horax
