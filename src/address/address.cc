// Writing and reading the text form of node addresses.
#include "address/address.h"

#include <cstring>

#include "text/number.h"

namespace horax {
namespace {

// Returns the position behind the last digit, which AddressFieldText uses as the end of its
// string.
char* WriteField(std::uint16_t value, char* out) {
  return PutDecimal(value, out);
}

// The piece in front of the first `separator` of `rest`, which then loses it
// and the separator; empty and `rest` unchanged when there is none.
std::string_view TakePiece(std::string_view& rest, char separator) {
  std::size_t at = rest.find(separator);
  // Leaving `rest` whole is what hands the text on: in "345/678" the zone comes out empty and 345
  // is still there for the net.
  if (at == std::string_view::npos) return {};
  std::string_view piece = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return piece;
}

std::uint16_t FieldOf(std::string_view piece) {
  std::int32_t value = 0;
  (void)TextToNumber(piece, &value);  // a failed piece is 0
  // Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535.
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

std::size_t FormatAddressTo(const NodeAddress& address, char* out) {
  // Written from its end, which needs no count of digits first.
  char text[kMaxAddressText];
  // The longest address fills all 23 bytes, so `p` gets down to `text` but not below it.
  char* end = text + kMaxAddressText;
  char* p = PutDecimalBackward(address.point, end);
  *--p = '.';
  p = PutDecimalBackward(address.node, p);
  *--p = '/';
  p = PutDecimalBackward(address.net, p);
  *--p = ':';
  p = PutDecimalBackward(address.zone, p);
  const std::size_t length = static_cast<std::size_t>(end - p);
  // Moves the digits to the front of `out`. No zero byte follows them; callers need the returned
  // length.
  std::memcpy(out, p, length);
  return length;
}

std::string FormatAddress(const NodeAddress& address) {
  char text[kMaxAddressText];
  return std::string(text, FormatAddressTo(address, text));
}

std::string AddressFieldText(std::uint16_t value) {
  // Five bytes hold 65535, the longest field, without a terminator.
  char text[5];
  return std::string(text, WriteField(value, text));
}

NodeAddress ParseAddress(std::string_view text) {
  std::string_view rest = text;
  // The order matters, as each piece is cut from what the one before left over. What remains at
  // the end is the point, so "2:345/678" gives node 0 and point 678.
  std::string_view zone = TakePiece(rest, ':');
  std::string_view net = TakePiece(rest, '/');
  std::string_view node = TakePiece(rest, '.');
  return NodeAddress{FieldOf(zone), FieldOf(net), FieldOf(node), FieldOf(rest)};
}

bool ParseStrictAddress(std::string_view text, NodeAddress* address) {
  std::size_t colon = text.find(':');
  std::size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return false;
  }
  std::string_view node_text = text.substr(slash + 1);
  // A missing point reads as 0, but "1000." replaces this with an empty text, which is refused.
  std::string_view point_text = "0";
  if (std::size_t dot = node_text.find('.'); dot != std::string_view::npos) {
    point_text = node_text.substr(dot + 1);
    node_text = node_text.substr(0, dot);
  }
  // Wider than the fields, so that 65536 is refused by the limit instead of wrapping to 0.
  std::uint32_t zone, net, node, point;
  if (!ParseStrictDecimal(text.substr(0, colon), 65535, &zone) ||
      !ParseStrictDecimal(text.substr(colon + 1, slash - colon - 1), 65535,
                          &net) ||
      !ParseStrictDecimal(node_text, 65535, &node) ||
      !ParseStrictDecimal(point_text, 65535, &point)) {
    // `*address` has not been touched yet: it is written after all four numbers pass.
    return false;
  }
  *address = NodeAddress{
      static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(net),
      static_cast<std::uint16_t>(node), static_cast<std::uint16_t>(point)};
  return true;
}

}  // namespace horax
