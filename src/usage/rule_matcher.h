// Which mask lists select an address, exactly as MatchMaskList answers, fast
// enough to ask for every record of a large HORAX.DAT and every rule of
// HORAX.LIM. Two things make it fast:
//  - A completed mask with one ":", one "/" and one "." in that order can
//    match an address text only separator on separator, so it is compared
//    field by field, on the numbers where a field is a plain number or
//    stars. Any other mask is compared as the whole text, as HORAX does.
//  - A list is tried only for the addresses whose zone and net one of its
//    selecting masks can match: a list selects nothing unless one of its
//    words without "!" matches.
#ifndef HORAX_USAGE_RULE_MATCHER_H_
#define HORAX_USAGE_RULE_MATCHER_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "address/address.h"
#include "address/mask.h"

namespace horax {

class RuleMatcher {
 public:
  // The lists must outlive nothing: what is needed is copied.
  explicit RuleMatcher(const std::vector<const MaskList*>& lists);

  // Sets *selected to the indices of the lists that select the address, in
  // order.
  void Select(const NodeAddress& address, std::vector<int>* selected);

  struct FieldTest {
    enum class Kind : std::uint8_t { kAny, kNumber, kNever, kWildcard };
    Kind kind = Kind::kAny;
    std::uint16_t number = 0;
    std::string pattern;  // kWildcard: compared with the field's digits
  };
  struct Word {
    enum class Kind : std::uint8_t { kAll, kNone, kFields, kText };
    Kind kind = Kind::kAll;
    bool excludes = false;  // the list word began with "!"
    bool inverted = false;  // the mask itself began with "!" as well
    FieldTest fields[4];    // kFields: zone, net, node, point
    std::string pattern;    // kText: the whole completed mask
  };
  // Where a list's selecting words can match: everywhere, or only in some
  // zones, nets or zones and nets.
  struct Reach {
    bool everywhere = false;
    std::vector<std::uint16_t> zones;
    std::vector<std::uint16_t> nets;
    std::vector<std::uint32_t> zone_nets;  // zone << 16 | net
  };

 private:
  const std::vector<int>& Candidates(std::uint16_t zone, std::uint16_t net);
  bool Matches(const std::vector<Word>& words, const NodeAddress& address);

  std::vector<std::vector<Word>> lists_;
  std::vector<Reach> reach_;
  // The lists worth trying for a zone and net, as they are asked for; the
  // map is emptied when it grows large, so that it stays small.
  std::unordered_map<std::uint32_t, std::vector<int>> candidates_;
};

}  // namespace horax

#endif  // HORAX_USAGE_RULE_MATCHER_H_
