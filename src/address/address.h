// FidoNet node addresses and their one text form zone:net/node.point.
#ifndef HORAX_ADDRESS_ADDRESS_H_
#define HORAX_ADDRESS_ADDRESS_H_

#include <cstdint>
#include <string_view>

#include "text/join.h"

namespace horax {

struct NodeAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;

  bool operator==(const NodeAddress&) const = default;
};

// The longest text form: four five-digit numbers and three separators.
inline constexpr std::size_t kMaxAddressText = 23;

// zone ":" net "/" node "." point in plain decimal.
std::string FormatAddress(const NodeAddress& address);
// The same into `out` (at least kMaxAddressText bytes); returns the length.
std::size_t FormatAddressTo(const NodeAddress& address, char* out);

// The decimal text of one field.
std::string AddressFieldText(std::uint16_t value);

// Reads the four fields, cutting at the first ":", "/" and "." in turn; a
// missing separator leaves its field 0 and hands the text on to the next
// field, a piece that is no number gives 0, a number keeps its low 16 bits.
NodeAddress ParseAddress(std::string_view text);

// zone:net/node or zone:net/node.point, each a decimal number to 65535, and
// nothing else: the strict reading of an address a tool is given.
bool ParseStrictAddress(std::string_view text, NodeAddress* address);

}  // namespace horax

#endif  // HORAX_ADDRESS_ADDRESS_H_
