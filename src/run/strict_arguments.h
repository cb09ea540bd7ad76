// The strict reading of the small tools' arguments: a number or an address
// is taken only when it has exactly its shape, never cut or wrapped.
#ifndef HORAX_RUN_STRICT_ARGUMENTS_H_
#define HORAX_RUN_STRICT_ARGUMENTS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "address/address.h"
#include "history/session.h"

namespace horax {

// A run of 1 to 10 decimal digits with a value up to `max`; nothing else.
bool ParseStrictDecimal(std::string_view text, std::uint32_t max,
                        std::uint32_t* value);

// zone:net/node or zone:net/node.point, each a decimal number to 65535.
bool ParseStrictAddress(std::string_view text, NodeAddress* address);

// A session given as ADDRESS SECONDS in|out: the address as above, the
// seconds from 0 to 2147483647, the direction in any letter case. False,
// with the complaint a tool shows ("Bad ADDRESS: ..."), for anything else.
bool ParseStrictSession(std::string_view address, std::string_view seconds,
                        std::string_view direction, Session* session,
                        std::string* complaint);

}  // namespace horax

#endif  // HORAX_RUN_STRICT_ARGUMENTS_H_
