#include "address/mask.h"

#include <gtest/gtest.h>

#include <string>

#include "address/wildcard.h"
#include "support/fake_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// The zone, net and node that complete the masks below.
constexpr NodeAddress kOwn{2, 345, 678, 9};

struct ExpandCase {
  const char* mask;
  const char* expanded;
};

TEST(ExpandMaskTest, CompletesFromTheOwnAddress) {
  const ExpandCase cases[] = {
      {"*", "2:345/*.0"},
      {"*.*", "2:345/*.*"},
      {"2:*", "2:345/*.0"},
      {"345/*", "2:345/*.0"},
      {"2:345/*", "2:345/*.0"},
      {"2:345/*.*", "2:345/*.*"},
      {"2:34*", "2:345/34*.0"},
      {"2:344", "2:345/344.0"},
      {"2:345/678.*", "2:345/678.*"},
      {"1:*", "1:345/*.0"},
      {":345/1", "2:345/1.0"},
      {"678", "2:345/678.0"},
      {"2:345/678", "2:345/678.0"},
      {"2:345/678.", "2:345/678.0"},
      {".", "2:345/678.0"},
      {"2:345/.5", "2:345/678.5"},
      {"2:345/", "2:345/.0"},
      {"", "2:345/.0"},
      {"!2:344/*", "!2:344/*.0"},
      {"x", "2:345/X.0"},
      {"*:*/*.*", "*:*/*.*"},
      {"2:345/678.1", "2:345/678.1"},
      // Only the first "!" negates; the rest is pattern.
      {"!!1:2/3", "!!1:2/3.0"},
      // The separators are looked for one after the other.
      {"1/2:3", "1/2:345/3.0"},
      {"1.2:3/4", "1.2:3/4.0"},
      {"a:b/c.d", "A:B/C.D"},
      {"65535:65535/65535.65535", "65535:65535/65535.65535"},
  };
  for (const ExpandCase& c : cases) {
    EXPECT_EQ(ExpandMask(c.mask, kOwn), c.expanded)
        << "mask «" << c.mask << "»";
  }
}

TEST(ExpandMaskTest, DefaultsOfAllBitsAreWrittenUnsigned) {
  EXPECT_EQ(ExpandMask(".", NodeAddress{65535, 0, 65535, 1}),
            "65535:0/65535.0");
}

TEST(ExpandMaskTest, ResultIsCutTo255Characters) {
  std::string mask = "1:2/" + std::string(300, '*');
  std::string expanded = ExpandMask(mask, kOwn);
  EXPECT_EQ(expanded, "1:2/" + std::string(251, '*'));
}

// Matching with the own address kOwn and the fixture's log for the detail
// lines.
class MatchTest : public RunFixture {};

struct MatchCase {
  const char* mask;
  const char* address;
  bool selected;
};

TEST_F(MatchTest, MatchMask) {
  const MatchCase cases[] = {
      {"ALL", "2:345/678.0", true},
      {"all", "2:345/678.0", true},
      {"All", "2:345/678.0", true},
      {"!ALL", "2:345/678.0", false},
      {"!all", "2:345/678.0", false},
      {"*", "2:345/678.0", true},
      {"2:*", "2:345/678.0", true},
      {"345/*", "2:345/678.0", true},
      {"*.*", "2:345/678.0", true},
      {"678", "2:345/678.0", true},
      {".", "2:345/678.0", true},
      {"2:345/67?", "2:345/678.0", true},
      {"2:345/6*", "2:345/678.0", true},
      {"1:*", "2:345/678.0", false},
      {":345/1", "2:345/678.0", false},
      {"", "2:345/678.0", false},
      {"!2:344/*", "2:345/678.0", true},
      {"!2:345/*", "2:345/678.0", false},
      {"2:345/678.0*", "2:345/678.0", true},
      {"2:345/678.0**", "2:345/678.0", true},
      {"2:345/", "2:345/678.0", false},
      {"*", "2:345/1.0", true},
      {"*", "2:345/678.1", false},
      {"*", "2:344/1.0", false},
      {"*.*", "2:345/678.1", true},
      {"2:*", "2:344/1.0", false},
      {"*:*/*.*", "1:2/3.4", true},
      {"*:*/*.*", "65535:65535/65535.65535", true},
      {"1:234/56", "1:234/56.0", true},
      {"1:234/56", "1:234/56.1", false},
      {"1:234/5?", "1:234/56.0", true},
      {"x", "2:345/678.0", false},
      {"!x", "2:345/678.0", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchMask(c.mask, c.address, kOwn, run_.detail_log()), c.selected)
        << "mask «" << c.mask << "» address " << c.address;
  }
}

TEST_F(MatchTest, MatchMaskLogsEachComparison) {
  EXPECT_TRUE(MatchMask("ALL", "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_FALSE(MatchMask("!all", "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_TRUE(MatchMask("!2:344/*", "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_FALSE(MatchMask("2:*", "2:344/1.0", kOwn, run_.detail_log()));
  EXPECT_TRUE(MatchMask("678", "2:345/678", kOwn, run_.detail_log()));
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:344/*.0. Result: TRUE",
                "Compared 2:344/1.0 with mask 2:345/*.0. Result: FALSE",
                "Compared 2:345/678.0 with mask 2:345/678.0. Result: TRUE",
            }));
}

TEST_F(MatchTest, NothingIsLoggedWhileDetailLoggingIsOff) {
  run_.log_active = false;
  EXPECT_TRUE(MatchMask("*", "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_FALSE(MatchMaskList("2:345/* !2:345/678", "2:345/678.0", kOwn,
                             run_.detail_log()));
  EXPECT_EQ(Log(), "");
}

TEST_F(MatchTest, MatchMaskList) {
  const MatchCase cases[] = {
      {"ALL", "2:345/678.0", true},
      {"!ALL", "2:345/678.0", false},
      {"ALL !2:345/*", "2:345/678.0", false},
      {"!2:345/* ALL", "2:345/678.0", true},
      {"2:345/* !2:345/678", "2:345/678.0", false},
      {"2:345/* !2:345/678", "2:345/1.0", true},
      {"2:344/* 2:345/*", "2:345/678.0", true},
      {"!2:344/*", "2:345/678.0", false},
      {"!", "2:345/678.0", false},
      {"x y z", "2:345/678.0", false},
      {"", "2:345/678.0", false},
      // The last word that matches decides.
      {"!2:345/678 2:345/*", "2:345/678.0", true},
      {"2:345/*   !2:345/678   2:*", "2:345/678.0", true},
      // A word with two "!" excludes what its pattern does not select.
      {"ALL !!2:345/678", "2:345/678.0", true},
      {"ALL !!2:345/678", "2:345/1.0", false},
      {"ALL !!all", "2:345/1.0", true},
      {"ALL !!!all", "2:345/1.0", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchMaskList(c.mask, c.address, kOwn, run_.detail_log()),
              c.selected)
        << "list «" << c.mask << "» address " << c.address;
  }
}

TEST_F(MatchTest, MatchMaskListLogsEveryWordThenTheSearch) {
  EXPECT_FALSE(MatchMaskList("2:345/* !2:345/678", "2:345/678.0", kOwn,
                             run_.detail_log()));
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:345/*.0. Result: TRUE",
                "Compared 2:345/678.0 with mask 2:345/678.0. Result: TRUE",
                "Serching 2:345/678.0 in 2:345/* !2:345/678. Result: FALSE",
            }));
  // "ALL" words leave no line of their own; the address and list are
  // logged as given, blanks included.
  EXPECT_FALSE(MatchMaskList("all  !ALL   !!2:1/1", "2:345/678", kOwn,
                             run_.detail_log()));
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:1/1.0. Result: TRUE",
                "Serching 2:345/678 in all  !ALL   !!2:1/1. Result: FALSE",
            }));
}

// A compiled list gives the same answers and lines as the text one, however
// many addresses it is matched against.
TEST_F(MatchTest, CompiledListMatchesLikeTheText) {
  MaskList list = CompileMaskList("1:234/* !1:234/56", kOwn);
  EXPECT_FALSE(MatchMaskList(list, "1:234/56.0", run_.detail_log()));
  EXPECT_TRUE(MatchMaskList(list, "1:234/57.0", run_.detail_log()));
  EXPECT_FALSE(MatchMaskList(list, "1:235/1.0", run_.detail_log()));
  EXPECT_EQ(Log(),
            Lines({
                "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                "Compared 1:234/56.0 with mask 1:234/56.0. Result: TRUE",
                "Serching 1:234/56.0 in 1:234/* !1:234/56. Result: FALSE",
                "Compared 1:234/57.0 with mask 1:234/*.0. Result: TRUE",
                "Compared 1:234/57.0 with mask 1:234/56.0. Result: FALSE",
                "Serching 1:234/57.0 in 1:234/* !1:234/56. Result: TRUE",
                "Compared 1:235/1.0 with mask 1:234/*.0. Result: FALSE",
                "Compared 1:235/1.0 with mask 1:234/56.0. Result: FALSE",
                "Serching 1:235/1.0 in 1:234/* !1:234/56. Result: FALSE",
            }));
}

// A text that is complete already is compared as it stands; every other
// text is completed first. Seen through the address of the "Compared" line,
// for texts of address characters in many arrangements.
TEST_F(MatchTest, AddressTextIsComparedAsCompleted) {
  // Four pieces with their separators, each separator present or not.
  const char* kPieces[] = {"",  "1",  "12", "x",   "X",
                           "!", " 3", "*",  "1.2", "!4"};
  const char kSeparators[] = {':', '/', '.'};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string text = kPieces[next(10)];
    for (char separator : kSeparators) {
      if (next(5) != 0) text += separator;
      text += kPieces[next(10)];
    }
    MatchMask("*", text, kOwn, run_.detail_log());
    std::string expanded = ExpandMask(text, kOwn);
    EXPECT_EQ(Log(),
              Lines({"Compared " + expanded + " with mask 2:345/*.0. Result: " +
                     (WildcardCompare("2:345/*.0", expanded) == 0 ? "TRUE"
                                                                  : "FALSE")}))
        << "text «" << text << "»";
  }
}

// A mask longer than a work buffer of old is compared in full: its end
// still decides.
TEST_F(MatchTest, LongMaskIsComparedInFull) {
  std::string mask = "2:345/6" + std::string(80, '*') + "78.0";
  EXPECT_TRUE(MatchMask(mask, "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_FALSE(MatchMask(mask, "2:345/600.0", kOwn, run_.detail_log()));
  EXPECT_FALSE(
      MatchMaskList("ALL !" + mask, "2:345/678.0", kOwn, run_.detail_log()));
  EXPECT_TRUE(
      MatchMaskList("ALL !" + mask, "2:345/600.0", kOwn, run_.detail_log()));
  std::string questions = "2:345/" + std::string(80, '?');
  EXPECT_FALSE(MatchMask(questions, "2:345/678.0", kOwn, run_.detail_log()));
}

}  // namespace
}  // namespace horax
