#include "address/mask_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horax {
namespace {

// More nets than the selector keeps taken apart at once: the nets it let
// go of are taken apart again, and every answer stays MatchMaskList's.
TEST(MaskSelectorTest, AnswersStayTheSameAcrossManyNets) {
  const NodeAddress own{2, 5020, 1234, 0};
  std::vector<MaskList> lists;
  for (const char* text :
       {"ALL", "2:*/1* !2:*/12", "*:5?/*.*", "3:*/* 2:1000/*", "!2:* ALL",
        "2:*:*/*.*", "4:*/*.1 !4:7/*.*", "1:1/1 1:2/2 1:3/3"}) {
    lists.push_back(CompileMaskList(text, own));
  }
  std::vector<const MaskList*> pointers;
  for (const MaskList& l : lists) pointers.push_back(&l);
  MaskSelector selector(pointers);
  std::vector<int> selected;
  int selections = 0;
  for (int round = 0; round < 2; ++round) {
    for (std::uint16_t net = 0; net < 20000; net += 3) {
      for (std::uint16_t zone : {1, 2, 3, 4}) {
        const NodeAddress a{zone, net, static_cast<std::uint16_t>(net % 25),
                            static_cast<std::uint16_t>(net % 2)};
        selector.Select(a, &selected);
        std::vector<int> expected;
        for (std::size_t i = 0; i < lists.size(); ++i) {
          if (MatchMaskList(lists[i], FormatAddress(a), nullptr)) {
            expected.push_back(static_cast<int>(i));
          }
        }
        ASSERT_EQ(selected, expected) << FormatAddress(a);
        selections += static_cast<int>(selected.size());
      }
    }
  }
  EXPECT_GT(selections, 50000);
}

}  // namespace
}  // namespace horax
