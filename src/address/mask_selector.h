// Which of many mask lists select an address, for a reader that asks it of
// every record of a large HORAX.DAT: each list is tried only in the zones
// and nets it can reach (MaskReach), and then answers as MatchMaskList
// does.
#ifndef HORAX_ADDRESS_MASK_SELECTOR_H_
#define HORAX_ADDRESS_MASK_SELECTOR_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "address/address.h"
#include "address/mask.h"

namespace horax {

class MaskSelector {
 public:
  // The lists must outlive the selector.
  explicit MaskSelector(std::vector<const MaskList*> lists);

  // Sets *selected to the indices of the lists that select the address, in
  // order.
  void Select(const NodeAddress& address, std::vector<int>* selected);

 private:
  const std::vector<int>& Candidates(std::uint16_t zone, std::uint16_t net);

  std::vector<const MaskList*> lists_;
  // The lists worth trying in a zone and net, as they are asked for; the
  // map is emptied when it grows large, so that it stays small.
  std::unordered_map<std::uint32_t, std::vector<int>> candidates_;
};

}  // namespace horax

#endif  // HORAX_ADDRESS_MASK_SELECTOR_H_
