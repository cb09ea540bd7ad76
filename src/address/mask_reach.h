// What masks can reach: whether a mask can select any address at all,
// whether a mask list selects every address, and an address that none of a
// set of mask lists selects. Addresses are compared as FormatAddress writes
// them: zone:net/node.point, four decimal numbers from 0 to 65535 without
// leading zeros.
#ifndef HORAX_ADDRESS_MASK_REACH_H_
#define HORAX_ADDRESS_MASK_REACH_H_

#include <optional>
#include <string_view>
#include <vector>

#include "address/address.h"
#include "address/mask.h"

namespace horax {

// True when the completed pattern (wildcards "*" and "?") matches the text
// of at least one address.
bool PatternMatchesSomeAddress(std::string_view pattern);

// True when the completed pattern matches the text of every address; false
// also when that cannot be settled in reasonable time.
bool PatternMatchesEveryAddress(std::string_view pattern);

// True when no word of the list can select an address: there is none that
// includes, or every one that includes can match no address.
bool SelectsNoAddress(const MaskList& list);

// True when the list surely selects every address: its last word includes
// and matches every address.
bool SelectsEveryAddress(const MaskList& list);

// An address other than `own` that none of the lists selects, sought among
// addresses near `own` and those the lists' masks name; none when each of
// them is selected by some list.
std::optional<NodeAddress> AddressSelectedByNone(
    const std::vector<MaskList>& lists, const NodeAddress& own);

}  // namespace horax

#endif  // HORAX_ADDRESS_MASK_REACH_H_
