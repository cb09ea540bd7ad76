#include "usage/best_kept.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace horax {
namespace {

// A share and the place it was offered at: the larger share first, of
// equal shares the earlier offer, as a group's members are ordered.
struct Offer {
  std::int32_t share = 0;
  std::uint32_t number = 0;
  bool operator==(const Offer&) const = default;
};

struct Better {
  bool operator()(const Offer& a, const Offer& b) const {
    return a.share != b.share ? a.share > b.share : a.number < b.number;
  }
};

// The best `kept` of the shares, found by sorting them all.
std::vector<Offer> Expected(const std::vector<std::int32_t>& shares,
                            std::size_t kept) {
  std::vector<Offer> all;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    all.push_back({shares[i], static_cast<std::uint32_t>(i)});
  }
  std::sort(all.begin(), all.end(), Better());
  if (all.size() > kept) all.resize(kept);
  return all;
}

std::vector<std::int32_t> Shares(const std::string& order, std::size_t n) {
  std::vector<std::int32_t> shares;
  std::mt19937 random(7);
  for (std::size_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::int32_t>(i);
    if (order == "rising") shares.push_back(k);
    if (order == "falling") shares.push_back(-k);
    if (order == "equal") shares.push_back(5);
    // Few values, so that most offers tie with the worst one kept.
    if (order == "few values") shares.push_back(random() % 4);
    if (order == "random") shares.push_back(random() % 100000 - 50000);
  }
  return shares;
}

TEST(BestKeptTest, KeepsWhatSortingAllWouldKeep) {
  struct Case {
    std::string order;
    std::size_t offers;
    std::size_t kept;
  };
  const Case cases[] = {
      {"random", 0, 5},         {"random", 3, 5},
      {"random", 5, 5},         {"random", 10, 5},
      {"random", 11, 5},        {"random", 1000, 5},
      {"random", 1000, 0},      {"random", 1000, 1},
      {"random", 1000, 999},    {"rising", 1000, 10},
      {"falling", 1000, 10},    {"equal", 1000, 10},
      {"few values", 1000, 10}, {"few values", 5000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order + ", " + std::to_string(c.offers) + " offers, " +
                 std::to_string(c.kept) + " kept");
    const std::vector<std::int32_t> shares = Shares(c.order, c.offers);
    BestKept<Offer, Better> best(c.kept);
    for (std::size_t i = 0; i < shares.size(); ++i) {
      best.Offer({shares[i], static_cast<std::uint32_t>(i)});
    }
    EXPECT_EQ(best.Take(), Expected(shares, c.kept));
  }
}

}  // namespace
}  // namespace horax
