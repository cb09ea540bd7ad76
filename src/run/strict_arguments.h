// The strict reading of the small tools' arguments: a number or an address
// is taken only when it has exactly its shape, never cut or wrapped.
#ifndef HORAX_RUN_STRICT_ARGUMENTS_H_
#define HORAX_RUN_STRICT_ARGUMENTS_H_

#include <cstdint>
#include <string_view>

#include "address/address.h"

namespace horax {

// A run of 1 to 10 decimal digits with a value up to `max`; nothing else.
bool ParseStrictDecimal(std::string_view text, std::uint32_t max,
                        std::uint32_t* value);

// zone:net/node or zone:net/node.point, each a decimal number to 65535.
bool ParseStrictAddress(std::string_view text, NodeAddress* address);

}  // namespace horax

#endif  // HORAX_RUN_STRICT_ARGUMENTS_H_
