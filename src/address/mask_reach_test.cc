/*
 * Runs tables of masks through the reach functions and compares the answers with hand-worked ones.
 * Patterns go in as raw text, while lists are first compiled against one shared own address, so an
 * abbreviated mask means different things in the two. Examples found by the search are also
 * matched again, independently of it.
 */
#include "address/mask_reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horax {
namespace {

// Completes short masks: "1000" becomes 2:5020/1000.0 in the list tables.
constexpr NodeAddress kOwn{2, 5020, 1234, 0};

TEST(MaskReachTest, PatternsAgainstAllAddresses) {
  const struct {
    const char* pattern;
    bool some;
    bool every;
  } cases[] = {
      {"*", true, true},
      {"*:*/*.*", true, true},
      {"*.*", true, true},
      {"*/*", true, true},
      {"*:*/*.?*", true, true},
      {"2:5020/*.0", true, false},
      {"2:*/*.*", true, false},
      {"*:*/*.?", true, false},
      {"*0*", true, false},
      {"?:?/?.?", true, false},
      {"2:5020/0.0", true, false},
      {"2:5020/65535.0", true, false},
      {"6553?:*", true, false},
      {"?????:*", true, false},
      // Numbers have no leading zeros and go up to 65535; each address has
      // its four fields and three separators.
      {"2:5020/01000.0", false, false},
      {"2:5020/65536.0", false, false},
      {"2:5020/99999.*", false, false},
      {"6554?:*", false, false},
      {"??????:*", false, false},
      {"2:5020/ABC.0", false, false},
      {"2:5020/1000.*.1", false, false},
      {"*.*.*", false, false},
      {"2:5020/1000", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    // Nothing is completed here, so the stars of "*.*" run across ":" and "/" and it matches every
    // address. A false here needs a finished walk, since one that runs out of budget answers true;
    // for the next check it is the true that needs one.
    EXPECT_EQ(PatternMatchesSomeAddress(c.pattern), c.some) << c.pattern;
    EXPECT_EQ(PatternMatchesEveryAddress(c.pattern), c.every) << c.pattern;
  }
}

TEST(MaskReachTest, MaskListsThatSelectNoneOrEvery) {
  const struct {
    const char* list;
    bool none;
    bool every;
  } cases[] = {
      {"ALL", false, true},
      {"*:*/*.*", false, true},
      {"1000 ALL", false, true},
      {"ALL !1000", false, false},
      {"*.*", false, false},  // the own net only
      {"!ALL", true, false},
      {"!1000 !2000", true, false},
      {"", true, false},
      {"01000 !1000", true, false},
      {"!!ALL", true, false},
      {"!!1000", true, false},  // excludes all but 1000, selects none
  };
  for (const auto& c : cases) {
    MaskList list = CompileMaskList(c.list, kOwn);
    // Excluding words are skipped here, so "!!1000" selects none although it matches all but 1000.
    EXPECT_EQ(SelectsNoAddress(list), c.none) << c.list;
    // Only the last word counts: "1000 ALL" gives true, "ALL !1000" false.
    EXPECT_EQ(SelectsEveryAddress(list), c.every) << c.list;
  }
}

TEST(MaskReachTest, AnAddressThatNoListSelects) {
  const struct {
    std::vector<const char*> lists;
    const char* example;  // empty: none found
  } cases[] = {
      {{"2:5020/*"}, "2:5021/1.0"},
      {{"1000 2000"}, "2:5020/1.0"},
      {{"*.*", "2:*/*.*"}, "1:5020/1.0"},
      {{"*:*/*.0"}, "2:5020/1.1"},
      {{}, "2:5020/1.0"},
      {{"ALL"}, ""},
      {{"2:*/*.* !2:5020/1.0", "*:*/*.*"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<MaskList> lists;
    std::string shown;
    for (const char* l : c.lists) {
      lists.push_back(CompileMaskList(l, kOwn));
      shown += std::string(l) + "; ";
    }
    std::optional<NodeAddress> example = AddressSelectedByNone(lists, kOwn);
    EXPECT_EQ(example ? FormatAddress(*example) : "", c.example) << shown;
    if (!example) continue;
    EXPECT_NE(*example, kOwn);
    for (const MaskList& list : lists) {
      // Matches by text, while the search matched by address, so both overloads must agree.
      EXPECT_FALSE(MatchMaskList(list, FormatAddress(*example), nullptr))
          << shown;
    }
  }
}

}  // namespace
}  // namespace horax
