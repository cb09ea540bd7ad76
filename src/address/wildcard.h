// Wildcard comparison of a completed mask with an address text.
#ifndef HORAX_ADDRESS_WILDCARD_H_
#define HORAX_ADDRESS_WILDCARD_H_

#include <string_view>

namespace horax {

// 0 when the whole text matches the whole pattern, otherwise not 0. "*"
// stands for any run of characters, "?" for exactly one; bytes are compared
// as they are. Each text ends at its first zero byte, if it has one.
// Runs in O(pattern x text) time at worst, whatever the stars.
int WildcardCompare(std::string_view pattern, std::string_view text);

// True when the whole text matches the whole pattern; zero bytes are
// ordinary bytes here.
bool WildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace horax

#endif  // HORAX_ADDRESS_WILDCARD_H_
