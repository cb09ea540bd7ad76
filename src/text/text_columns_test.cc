/*
 * Checks the column layout with rows of unequal length, with empty cells and with no rows at all.
 */
#include "text/text_columns.h"

#include <gtest/gtest.h>

namespace horax {
namespace {

TEST(TextColumnsTest, AlignsEachColumnToItsWidestCell) {
  // The fourth column has no entry in the alignment flags, so "tail" is aligned to the left.
  EXPECT_EQ(AlignColumns({{"line", "keyword", "limit"},
                          {"7", "LIMITALL", "5400"},
                          {"12", "LIST"},
                          {"130", "GROUPIN", "-1", "tail"}},
                         {true, false, true}),
            (std::vector<std::string>{"line  keyword   limit",
                                      "   7  LIMITALL   5400", "  12  LIST",
                                      " 130  GROUPIN      -1  tail"}));
  // The first row is padded to three blanks, which are then removed as trailing ones.
  EXPECT_EQ(AlignColumns({{"", ""}, {"a", ""}}),
            (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(AlignColumns({}).empty());
}

}  // namespace
}  // namespace horax
