// Mask lists tried where they can select.
#include "address/mask_selector.h"

#include <utility>

namespace horax {
namespace {

constexpr std::size_t kMostCachedNets = 1 << 16;

}  // namespace

MaskSelector::MaskSelector(std::vector<const MaskList*> lists)
    : lists_(std::move(lists)) {}

const std::vector<int>& MaskSelector::Candidates(std::uint16_t zone,
                                                 std::uint16_t net) {
  const std::uint32_t key = std::uint32_t{zone} << 16 | net;
  auto it = candidates_.find(key);
  if (it != candidates_.end()) return it->second;
  if (candidates_.size() >= kMostCachedNets) candidates_.clear();
  std::vector<int> lists;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    if (MayMatchIn(lists_[i]->reach, zone, net)) {
      lists.push_back(static_cast<int>(i));
    }
  }
  return candidates_.emplace(key, std::move(lists)).first->second;
}

void MaskSelector::Select(const NodeAddress& address,
                          std::vector<int>* selected) {
  selected->clear();
  for (int list : Candidates(address.zone, address.net)) {
    if (MatchMaskList(*lists_[list], address, nullptr)) {
      selected->push_back(list);
    }
  }
}

}  // namespace horax
