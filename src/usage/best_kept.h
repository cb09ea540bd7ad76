// The few best of many things offered one by one, in memory that does not
// grow with the offers: a group's members with the largest shares, the
// addresses with the least time left that the page draws.
#ifndef HORAX_USAGE_BEST_KEPT_H_
#define HORAX_USAGE_BEST_KEPT_H_

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace horax {

// Keeps the `kept` best things offered by `Before`, a strict order in which
// no two offers are equal (the better first). Offers that beat the worst
// one kept are gathered up to twice as many as are kept; then only the best
// half stays, and its worst is what the next offers must beat. Each offer
// so costs little, however many things are kept.
template <typename T, typename Before>
class BestKept {
 public:
  explicit BestKept(std::size_t kept, Before before = Before())
      : kept_(kept), before_(before) {}

  void Offer(const T& thing) {
    if (kept_ == 0) return;
    if (full_ && !before_(thing, worst_)) return;
    things_.push_back(thing);
    if (things_.size() == 2 * kept_) KeepBest();
  }

  // The best, the best first.
  std::vector<T> Take() {
    if (things_.size() > kept_) KeepBest();
    std::sort(things_.begin(), things_.end(), before_);
    return std::move(things_);
  }

 private:
  void KeepBest() {
    std::nth_element(things_.begin(), things_.begin() + (kept_ - 1),
                     things_.end(), before_);
    things_.resize(kept_);
    worst_ = things_.back();
    full_ = true;
  }

  std::size_t kept_;
  Before before_;
  std::vector<T> things_;
  bool full_ = false;  // kept_ things are kept, the worst of them worst_
  T worst_{};
};

}  // namespace horax

#endif  // HORAX_USAGE_BEST_KEPT_H_
