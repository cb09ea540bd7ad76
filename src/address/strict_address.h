// An address written out in decimal, as a command line or a careful operator
// writes it: zone:net/node or zone:net/node.point and nothing else.
#ifndef HORAX_ADDRESS_STRICT_ADDRESS_H_
#define HORAX_ADDRESS_STRICT_ADDRESS_H_

#include <string_view>

#include "address/address.h"

namespace horax {

// Each field 1 to 10 decimal digits with a value up to 65535; a point left
// out is 0. False for any other text.
bool ParseStrictAddress(std::string_view text, NodeAddress* address);

}  // namespace horax

#endif  // HORAX_ADDRESS_STRICT_ADDRESS_H_
