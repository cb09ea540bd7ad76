// Strict reading of an address text.
#include "address/strict_address.h"

#include <cstdint>

namespace horax {
namespace {

// A run of 1 to 10 decimal digits with a value up to 65535; nothing else.
bool ParseField(std::string_view text, std::uint16_t* value) {
  // Ten digits reach at most 9999999999, which fits the 64-bit sum. Leading zeros count towards
  // the ten.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Checked before the cast, which would turn 65536 into 0.
  if (v > 65535) return false;
  *value = static_cast<std::uint16_t>(v);
  return true;
}

}  // namespace

bool ParseStrictAddress(std::string_view text, NodeAddress* address) {
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  // With the "/" behind the ":", the length slash - colon - 1 below cannot wrap around.
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return false;
  }
  std::string_view node_text = text.substr(slash + 1);
  std::string_view point_text = "0";
  // A second "." stays in the point's text and fails as a non-digit; "1:2/3." fails on its empty
  // point.
  if (std::size_t dot = node_text.find('.'); dot != std::string_view::npos) {
    point_text = node_text.substr(dot + 1);
    node_text = node_text.substr(0, dot);
  }
  NodeAddress result;
  if (!ParseField(text.substr(0, colon), &result.zone) ||
      !ParseField(text.substr(colon + 1, slash - colon - 1), &result.net) ||
      !ParseField(node_text, &result.node) ||
      !ParseField(point_text, &result.point)) {
    // The caller's address is left untouched.
    return false;
  }
  *address = result;
  return true;
}

}  // namespace horax
