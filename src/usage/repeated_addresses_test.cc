#include "usage/repeated_addresses.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "usage/list_entries.h"

namespace horax {
namespace {

// Many addresses, some of them more than once: the second pass names
// exactly the records whose address came before, and the first keeps few
// to look at again.
TEST(RepeatedAddressesTest, ExactlyTheRecordsWhoseAddressCameBefore) {
  std::mt19937 random(7);
  std::vector<NodeAddress> records;
  for (int i = 0; i < 200000; ++i) {
    if (i > 0 && random() % 1000 == 0) {
      records.push_back(records[random() % records.size()]);
    } else {
      records.push_back({static_cast<std::uint16_t>(1 + i % 4),
                         static_cast<std::uint16_t>(100 + i / 4000),
                         static_cast<std::uint16_t>(i % 4000),
                         static_cast<std::uint16_t>(random() % 3)});
    }
  }
  RepeatedAddresses repeats;
  for (const NodeAddress& a : records) repeats.Note(a);
  std::set<std::uint64_t> seen;
  int found = 0;
  for (const NodeAddress& a : records) {
    bool before = !seen.insert(AddressKey(a)).second;
    ASSERT_EQ(repeats.Repeats(a), before);
    found += before;
  }
  EXPECT_GT(found, 100);
  EXPECT_LT(repeats.maybe(), static_cast<std::size_t>(found) + 500);
}

}  // namespace
}  // namespace horax
