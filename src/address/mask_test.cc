/*
 * Checks how masks are completed from an own address, matched against addresses and logged, first
 * with tables of hand-written cases and then with generated masks. The MatchTest cases write to
 * the fixture's detail log, and Log() hands over the lines written since it was last read, so an
 * expected text covers just the calls before it. Matching over the address's text is the
 * yardstick: ExpectSameAsText holds the NodeAddress overload of MatchMaskList and
 * MaskSelector::Select to its answers. The generators start from fixed seeds, so a failing case
 * comes back on the next run.
 */
#include "address/mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "address/mask_selector.h"
#include "address/wildcard.h"
#include "support/fake_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// The zone, net and node that complete the masks below.
constexpr NodeAddress kOwnAddress{2, 345, 678, 9};

struct ExpandCase {
  const char* mask;
  const char* expanded;
};

TEST(ExpandMaskTest, CompletesFromTheOwnAddress) {
  // A missing zone or net comes from the own address, and a missing or empty point becomes 0, not
  // the own point 9. An empty node is replaced only when a "." follows it: "." gives
  // "2:345/678.0", but "" and "2:345/" keep the node empty and give "2:345/.0". With a ":" and no
  // "/", what follows the ":" is the node, so "2:344" asks for node 344 of net 345.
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
    EXPECT_EQ(ExpandMask(c.mask, kOwnAddress), c.expanded)
        << "mask «" << c.mask << "»";
  }
}

// Printed as a signed 16-bit number, 65535 would come out as -1. The own net 0 is a real value and
// is written out, and the own point 1 is still not used.
TEST(ExpandMaskTest, DefaultsOfAllBitsAreWrittenUnsigned) {
  EXPECT_EQ(ExpandMask(".", NodeAddress{65535, 0, 65535, 1}),
            "65535:0/65535.0");
}

TEST(ExpandMaskTest, ResultIsCutTo255Characters) {
  // The mask has 4 + 300 characters. The cut leaves 4 + 251, so the ".0" that completion would add
  // does not appear in the result.
  std::string mask = "1:2/" + std::string(300, '*');
  std::string expanded = ExpandMask(mask, kOwnAddress);
  EXPECT_EQ(expanded, "1:2/" + std::string(251, '*'));
}

// Matching with the own address kOwnAddress and the fixture's log for the detail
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
    EXPECT_EQ(MatchMask(c.mask, c.address, kOwnAddress, run_.detail_log()), c.selected)
        << "mask «" << c.mask << "» address " << c.address;
  }
}

TEST_F(MatchTest, MatchMaskLogsEachComparison) {
  EXPECT_TRUE(MatchMask("ALL", "2:345/678.0", kOwnAddress, run_.detail_log()));
  EXPECT_FALSE(MatchMask("!all", "2:345/678.0", kOwnAddress, run_.detail_log()));
  EXPECT_TRUE(MatchMask("!2:344/*", "2:345/678.0", kOwnAddress, run_.detail_log()));
  EXPECT_FALSE(MatchMask("2:*", "2:344/1.0", kOwnAddress, run_.detail_log()));
  EXPECT_TRUE(MatchMask("678", "2:345/678", kOwnAddress, run_.detail_log()));
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:344/*.0. Result: TRUE",
                "Compared 2:344/1.0 with mask 2:345/*.0. Result: FALSE",
                "Compared 2:345/678.0 with mask 2:345/678.0. Result: TRUE",
            }));
}

TEST_F(MatchTest, NothingIsLoggedWhileDetailLoggingIsOff) {
  run_.log_active = false;
  EXPECT_TRUE(MatchMask("*", "2:345/678.0", kOwnAddress, run_.detail_log()));
  // The answer must not depend on the log: the second word still overrules the first when no line
  // is written.
  EXPECT_FALSE(MatchMaskList("2:345/* !2:345/678", "2:345/678.0", kOwnAddress,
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
    EXPECT_EQ(MatchMaskList(c.mask, c.address, kOwnAddress, run_.detail_log()),
              c.selected)
        << "list «" << c.mask << "» address " << c.address;
  }
}

TEST_F(MatchTest, MatchMaskListLogsEveryWordThenTheSearch) {
  EXPECT_FALSE(MatchMaskList("2:345/* !2:345/678", "2:345/678.0", kOwnAddress,
                             run_.detail_log()));
  // The first "!" of a list word is not part of the logged result: the second line says TRUE
  // because 2:345/678.0 matches, and only the search line shows that the match excludes. The
  // wording is compared letter by letter, so a change to the log text has to be made here too.
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:345/*.0. Result: TRUE",
                "Compared 2:345/678.0 with mask 2:345/678.0. Result: TRUE",
                "Serching 2:345/678.0 in 2:345/* !2:345/678. Result: FALSE",
            }));
  // "ALL" words leave no line of their own; the address and list are
  // logged as given, blanks included.
  EXPECT_FALSE(MatchMaskList("all  !ALL   !!2:1/1", "2:345/678", kOwnAddress,
                             run_.detail_log()));
  // The pattern 2:1/1.0 does not match, but the word's second "!" inverts that, hence TRUE. The
  // line of the search keeps "2:345/678" without a point, while the line of the comparison shows
  // it completed.
  EXPECT_EQ(Log(),
            Lines({
                "Compared 2:345/678.0 with mask 2:1/1.0. Result: TRUE",
                "Serching 2:345/678 in all  !ALL   !!2:1/1. Result: FALSE",
            }));
}

// A compiled list gives the same answers and lines as the text one, however
// many addresses it is matched against.
TEST_F(MatchTest, CompiledListMatchesLikeTheText) {
  // The own address is needed only here, when the words are completed; the calls below take the
  // compiled list without it. Three addresses go through the same list to show that matching
  // leaves nothing behind in it.
  MaskList list = CompileMaskList("1:234/* !1:234/56", kOwnAddress);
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
    // Unsigned arithmetic wraps around by definition, so the sequence is the same on every
    // platform. The upper 16 bits are used because the low bits of such a generator repeat after a
    // short period.
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string text = kPieces[next(10)];
    for (char separator : kSeparators) {
      // A separator is left out about once in five times, and its piece is then joined to the text
      // before it. That gives texts with some separators missing, and the pieces "1.2" and " 3"
      // add a second "." or a blank.
      if (next(5) != 0) text += separator;
      text += kPieces[next(10)];
    }
    // The answer is not looked at, since the log line carries both the completed address and the
    // result.
    MatchMask("*", text, kOwnAddress, run_.detail_log());
    std::string expanded = ExpandMask(text, kOwnAddress);
    // A "!" in an address is an ordinary character and inverts nothing: "!4:1/1" is completed to
    // "!4:1/1.0" and compared with the "!" still in front. Reading the log in each round also
    // empties it for the next one.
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
  // The mask has 7 + 80 + 4 characters, and the part that tells node 678 from 600 is the "78.0" at
  // its very end. A comparison that stopped early would lose that difference.
  std::string mask = "2:345/6" + std::string(80, '*') + "78.0";
  EXPECT_TRUE(MatchMask(mask, "2:345/678.0", kOwnAddress, run_.detail_log()));
  EXPECT_FALSE(MatchMask(mask, "2:345/600.0", kOwnAddress, run_.detail_log()));
  EXPECT_FALSE(
      MatchMaskList("ALL !" + mask, "2:345/678.0", kOwnAddress, run_.detail_log()));
  EXPECT_TRUE(
      MatchMaskList("ALL !" + mask, "2:345/600.0", kOwnAddress, run_.detail_log()));
  // Each "?" takes exactly one character, so this pattern needs 80 of them after the "/", where
  // "678.0" has five.
  std::string questions = "2:345/" + std::string(80, '?');
  EXPECT_FALSE(MatchMask(questions, "2:345/678.0", kOwnAddress, run_.detail_log()));
}

// ------------------------------------------------ the address, field by field

// A list matched against an address answers as the same list matched
// against the address's text, which is how HORAX reads masks: "*" and "?"
// over the whole completed text. Every list against every address; the
// number of times a list selects an address.
int ExpectSameAsText(const std::vector<std::string>& texts,
                     const std::vector<NodeAddress>& addresses,
                     const NodeAddress& own) {
  std::vector<MaskList> lists;
  for (const std::string& t : texts) lists.push_back(CompileMaskList(t, own));
  std::vector<const MaskList*> pointers;
  // The pointers are taken only when the vector is complete, because a later push_back could move
  // the lists and leave the pointers dangling. The vector also has to outlive the selector built
  // from them.
  for (const MaskList& l : lists) pointers.push_back(&l);
  MaskSelector selector(pointers);
  std::vector<int> selected;
  int count = 0;
  for (const NodeAddress& a : addresses) {
    const std::string text = FormatAddress(a);
    std::vector<int> expected;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const bool by_text = MatchMaskList(lists[i], text, nullptr);
      // EXPECT is used here rather than ASSERT, which can only stand in a function that returns
      // void. A difference is therefore reported and the remaining pairs are still compared.
      EXPECT_EQ(MatchMaskList(lists[i], a, nullptr), by_text)
          << "list «" << texts[i] << "» address " << text;
      if (by_text) expected.push_back(static_cast<int>(i));
    }
    // The same vector is passed for each address, so the check also fails if Select adds to the
    // old indices instead of replacing them.
    selector.Select(a, &selected);
    EXPECT_EQ(selected, expected) << text;
    count += static_cast<int>(expected.size());
  }
  // Callers test this count, since lists that select nothing would agree without proving much.
  return count;
}

TEST(MaskFieldsTest, MasksAsOperatorsWriteThem) {
  const std::vector<std::string> lists = {
      "ALL",
      "!ALL",
      "*",
      "*.*",
      "2:*",
      "2:*/*.*",
      "*:*/*.*",
      "1000",
      "1000.*",
      ":5030/300",
      ".",
      "2:5020/.5",
      "2:5020/10?",
      "*.* !1234.*",
      "1000 2000",
      "2:5020/1000.* !2:5020/1000.0",
      "2:5030/*.*",
      "!2:5020/*",
      "!2:5020/* ALL",
      "ALL !2:5020/*",
      "3:*/*.*",
      "4:3?*/* 4:1?*/*",
      "4:*/*1 4:*/*0",
      "!4:*/* 4:*/*",
      "4:?*/?*",
      "*:1*/* !4:*/*",
      "2:5020/01000",
      "99999",
      "1000.*.1",
      "!",
      "!!2:5020/*",
      "x y z",
      "2:5020/1000.0*",
      "*0",
      "2?5020/1000",
      "*:*",
      "2:5020/1000.1.*",
      "1:*/1*.?",
      "*/*",
      "2:*:*/*.*",
      "",
      "ALL ALL",
      "all !all",
      "65535:65535/65535.65535",
  };
  const NodeAddress own{2, 5020, 1234, 0};
  std::vector<NodeAddress> addresses = {
      {2, 5020, 1000, 0}, {2, 5020, 1000, 1},  {2, 5020, 1000, 10},
      {2, 5020, 2000, 0}, {2, 5020, 1234, 0},  {2, 5020, 1234, 5},
      {2, 5020, 100, 0},  {2, 5020, 109, 0},   {2, 5030, 300, 0},
      {2, 5030, 301, 7},  {3, 1, 1, 0},        {4, 300, 1, 0},
      {4, 10, 10, 0},     {4, 349, 21, 0},     {1, 100, 1, 0},
      {1, 1000, 10, 3},   {0, 0, 0, 0},        {65535, 65535, 65535, 65535},
      {2, 5021, 1, 0},    {20, 5020, 1000, 0},
  };
  // The exact count guards against a change that shifts the text answers and the field answers
  // alike, which the comparison of the two cannot notice. It has to be worked out again when a
  // list or an address that changes the selections is added.
  EXPECT_EQ(ExpectSameAsText(lists, addresses, own), 180);
}

// Masks made from the addresses themselves, a field kept, starred, cut or
// left out, and masks made of the pieces masks are made of, in random
// order: digits, wildcards, separators, "!" and letters.
TEST(MaskFieldsTest, MasksOfEveryShape) {
  // The output of mt19937 is fixed by the C++ standard, while that of the library's distributions
  // is not. Taking plain remainders keeps the generated masks the same with every library.
  std::mt19937 random(20260131);
  // Every address of a few zones, nets, nodes and points, and some more.
  std::vector<NodeAddress> addresses;
  for (std::uint16_t zone : {1, 2, 65535}) {
    for (std::uint16_t net : {0, 100, 5020}) {
      for (std::uint16_t node : {1, 10, 1000}) {
        for (std::uint16_t point : {0, 1, 12}) {
          addresses.push_back({zone, net, node, point});
        }
      }
    }
  }
  const std::uint16_t numbers[] = {0,   1,   2,    5,    10,   12,    20,
                                   100, 101, 1000, 5020, 9999, 10000, 65535};
  for (int i = 0; i < 40; ++i) {
    auto pick = [&] { return numbers[random() % std::size(numbers)]; };
    // Values in braces are evaluated from left to right, so the four picks land in the same fields
    // on every compiler.
    addresses.push_back({pick(), pick(), pick(), pick()});
  }
  auto field = [&](std::uint16_t value) {
    std::string digits = std::to_string(value);
    // With 5020 the cases can give "*", "50*", "5?20", "*20" or an empty field; the remaining
    // three of eight keep the number whole. The + 1 in the first cut allows both "*" and "5020*",
    // whereas the cut from the front leaves at least one digit.
    switch (random() % 8) {
      case 0:
        // The lambda's return type is deduced, so each return has to be a std::string, literals
        // included.
        return std::string("*");
      case 1:
        digits.resize(random() % (digits.size() + 1));
        digits += '*';
        return digits;
      case 2:
        digits[random() % digits.size()] = '?';
        return digits;
      case 3:
        digits.erase(0, random() % digits.size());
        digits.insert(digits.begin(), '*');
        return digits;
      case 4:
        return std::string("");
      default:
        return digits;
    }
  };
  const std::vector<std::string> pieces = {
      "0",   "1",   "2",  "5",  "10", "20", "100", "5020", "65535", "70000",
      "01",  "*",   "**", "?",  "??", ":",  "/",   ".",    "!",     "A",
      "all", "*.*", "2:", "/*", ".0", ".*", "1?",  "?0",   "*1",    "1*"};
  std::vector<std::string> lists;
  for (int i = 0; i < 400; ++i) {
    std::string list;
    int words = 1 + static_cast<int>(random() % 4);
    for (int w = 0; w < words; ++w) {
      if (w > 0) list += ' ';
      if (random() % 4 == 0) list += '!';
      // About a third of the words are strung together from pieces, with no regard for the order
      // of fields. A piece may itself be "!", so words with two or more of them occur too.
      if (random() % 3 == 0) {
        int parts = 1 + static_cast<int>(random() % 6);
        for (int p = 0; p < parts; ++p) {
          list += pieces[random() % pieces.size()];
        }
        continue;
      }
      const NodeAddress& a = addresses[random() % addresses.size()];
      std::string zone = field(a.zone) + ":";
      std::string net = field(a.net) + "/";
      std::string node = field(a.node);
      std::string point = field(a.point);
      // The "." is added even to an empty point. With an empty node this gives texts such as "."
      // or ".5", where the own node is filled in.
      point.insert(point.begin(), '.');
      switch (random() % 5) {
        case 0:
          list += node;  // the node alone
          break;
        case 1:
          list += net + node + point;
          break;
        case 2:
          list += zone + node;  // the net left out
          break;
        default:
          list += zone + net + node + point;
      }
    }
    lists.push_back(list);
  }
  // Enough of them select something for the comparison to mean much.
  EXPECT_GT(ExpectSameAsText(lists, addresses, NodeAddress{2, 5020, 1234, 0}),
            800);
  // A second own address completes the same lists differently: a node alone now means net 1:100,
  // so other addresses are selected.
  EXPECT_GT(ExpectSameAsText(lists, addresses, NodeAddress{1, 100, 10, 0}),
            800);
}

// Which masks are compared field by field, and how each field is tested.
TEST(MaskFieldsTest, FieldTestsOfCompletedMasks) {
  using K = FieldTest::Kind;
  // The expected kinds follow from how an address is written: without leading zeros and up to
  // 65535. Hence "01000", "70000" and "abc" can never match, and "5020" is a plain number. A lone
  // "*" is kAny, and "50?0" or "1*" needs a wildcard test. The four kinds in a row with by_fields
  // false only fill the columns and are not compared.
  const struct {
    const char* mask;
    bool by_fields;
    K zone, net, node, point;
  } cases[] = {
      {"*", true, K::kNumber, K::kNumber, K::kAny, K::kNumber},
      {"*.*", true, K::kNumber, K::kNumber, K::kAny, K::kAny},
      {"*:*/*.*", true, K::kAny, K::kAny, K::kAny, K::kAny},
      {"2:50?0/1*", true, K::kNumber, K::kWildcard, K::kWildcard, K::kNumber},
      {"2:5020/01000", true, K::kNumber, K::kNumber, K::kNever, K::kNumber},
      {"2:5020/70000", true, K::kNumber, K::kNumber, K::kNever, K::kNumber},
      {"2:5020/abc", true, K::kNumber, K::kNumber, K::kNever, K::kNumber},
      {"2:5020/.5", true, K::kNumber, K::kNumber, K::kNumber, K::kNumber},
      {"!2:5020/*", true, K::kNumber, K::kNumber, K::kAny, K::kNumber},
      // Another separator where a field would be: the whole text.
      {"2:*:*/*.*", false, K::kAny, K::kAny, K::kAny, K::kAny},
      {"1000.*.1", false, K::kAny, K::kAny, K::kAny, K::kAny},
      // No ":": the zone is the own one, the rest is the net.
      {"2?5020/1000", true, K::kNumber, K::kWildcard, K::kNumber, K::kNumber},
      {"ALL", false, K::kAny, K::kAny, K::kAny, K::kAny},
  };
  for (const auto& c : cases) {
    MaskList list = CompileMaskList(c.mask, kOwnAddress);
    // This has to stop the test on failure, because words[0] is read next.
    ASSERT_EQ(list.words.size(), 1u) << c.mask;
    const MaskWord& w = list.words[0];
    EXPECT_EQ(w.by_fields, c.by_fields) << c.mask;
    if (!c.by_fields) continue;
    const K kinds[] = {c.zone, c.net, c.node, c.point};
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(w.fields[f].kind, kinds[f]) << c.mask << " field " << f;
    }
  }
}

// The run asks for an address with the detail log on: the lines are those
// of the address's text, whatever compares the fields.
TEST_F(MatchTest, AnAddressLogsAsItsText) {
  for (const char* list : {"1:234/* !1:234/56", "ALL !2:*", "1000.* 1:2/3?",
                           "*:*/*.* !1:234/5*.*", "1.2.3 2:*:*/*.*"}) {
    MaskList compiled = CompileMaskList(list, kOwnAddress);
    for (NodeAddress a : {NodeAddress{1, 234, 56, 0}, NodeAddress{1, 234, 5, 1},
                          NodeAddress{2, 345, 1000, 7},
                          NodeAddress{1, 2, 30, 0}}) {
      const bool by_text =
          MatchMaskList(compiled, FormatAddress(a), run_.detail_log());
      // The text answer's lines are saved and the log emptied before the second call, so the
      // comparison below sees the field answer's lines alone.
      const std::string text_lines = Log();
      EXPECT_EQ(MatchMaskList(compiled, a, run_.detail_log()), by_text)
          << list << " " << FormatAddress(a);
      EXPECT_EQ(Log(), text_lines) << list << " " << FormatAddress(a);
    }
  }
}

TEST(MaskWordTextTest, AsTheListReadsIt) {
  MaskList list = CompileMaskList("ALL !all !2:* !!1000 2:5020/abc", kOwnAddress);
  std::vector<std::string> texts;
  for (const MaskWord& w : list.words) texts.push_back(MaskWordText(w));
  // The text is the completed mask in capitals with the "!" signs kept in front, so "!!1000" comes
  // back as "!!2:345/1000.0". An "ALL" word is not completed.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"ALL", "!ALL", "!2:345/*.0",
                                      "!!2:345/1000.0", "2:5020/ABC.0"}));
}

}  // namespace
}  // namespace horax
