#include "address/wildcard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace horax {
namespace {

// The plain backtracking comparison: "?" steps one character, a run of
// stars tries the rest of the pattern at every position that leaves a
// character, anything else must be equal. Exponential at worst, which is
// why it serves here only as the yardstick.
int BacktrackingCompare(const char* p, const char* t) {
  while (*p != '\0' && *t != '\0') {
    if (*p == '?') {
      ++p;
      ++t;
    } else if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return 0;
      int result = 0;
      for (; *t != '\0'; ++t) {
        result = BacktrackingCompare(p, t);
        if (result == 0) return 0;
      }
      return result;
    } else if (*p == *t) {
      ++p;
      ++t;
    } else {
      break;
    }
  }
  const char* rest = p;
  while (*rest == '*') ++rest;
  if (rest != p && *rest == '\0') return 0;
  return static_cast<unsigned char>(*p) - static_cast<unsigned char>(*t);
}

struct CompareCase {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(WildcardCompareTest, Cases) {
  const CompareCase cases[] = {
      {"ABD", "ABD", true},
      {"ABD", "ABE", false},
      {"A?D", "ABD", true},
      {"A*D", "AD", true},
      {"A*D", "ABBD", true},
      {"A*D", "ABBE", false},
      {"A*", "A", true},
      {"A**", "A", true},
      {"A**", "AX", true},
      {"*", "", true},
      {"?", "", false},
      {"", "", true},
      {"a", "A", false},
      {"", "A", false},
      {"A", "", false},
      {"AB", "A", false},
      {"A", "AB", false},
      {"*B", "AAAB", true},
      {"*B", "AAABA", false},
      {"*A*B", "BBAAB", true},
      {"?*", "", false},
      {"*?", "A", true},
      {"2:345/*.0", "2:345/678.0", true},
      {"2:345/*.0", "2:345/678.1", false},
      {"*:*/*.*", "1:2/3.4", true},
      {"2:345/67?.0", "2:345/678.0", true},
      {"2:345/67?.0", "2:345/67.0", false},
      {"2:345/678.0*", "2:345/678.0", true},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(WildcardCompare(c.pattern, c.text) == 0, c.matches)
        << "pattern «" << c.pattern << "» text «" << c.text << "»";
  }
}

TEST(WildcardCompareTest, TextsEndAtTheirFirstZeroByte) {
  using namespace std::string_literals;
  EXPECT_EQ(WildcardCompare("AB\0C"s, "AB"), 0);
  EXPECT_EQ(WildcardCompare("AB", "AB\0X"s), 0);
  EXPECT_NE(WildcardCompare("A?", "A\0B"s), 0);
}

// Any answer the backtracking comparison gives, match or no match, the
// quick one gives as well.
TEST(WildcardCompareTest, AgreesWithBacktrackingOnGeneratedTexts) {
  const std::string kPatternAlphabet = "AB*?:/.";
  const std::string kTextAlphabet = "AB:/.";
  std::mt19937 random(20240314);
  auto make = [&](const std::string& alphabet, std::size_t max_length) {
    std::size_t length = random() % (max_length + 1);
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
      s += alphabet[random() % alphabet.size()];
    }
    return s;
  };
  int matches = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string pattern = make(kPatternAlphabet, 9);
    std::string text = make(kTextAlphabet, 12);
    // Few letters make matches likely enough to test both answers.
    if (i % 2 == 0) {
      for (char& c : text) c = c == 'B' ? 'A' : c;
    }
    bool expected = BacktrackingCompare(pattern.c_str(), text.c_str()) == 0;
    matches += expected ? 1 : 0;
    ASSERT_EQ(WildcardCompare(pattern, text) == 0, expected)
        << "pattern «" << pattern << "» text «" << text << "»";
  }
  // The generator must give both answers in fair numbers.
  EXPECT_GT(matches, 5000);
  EXPECT_LT(matches, 190000);
}

TEST(WildcardCompareTest, ManyStarsAnswerAtOnce) {
  const std::string text(79, 'A');
  EXPECT_NE(WildcardCompare("*A*A*A*A*A*A*A*A*A*A*A*A*B", text), 0);
  EXPECT_EQ(WildcardCompare("*A*A*A*A*A*A*A*A*A*A*A*A*A", text), 0);
  std::string stars;
  for (int i = 0; i < 40; ++i) stars += "*A";
  EXPECT_NE(WildcardCompare(stars + "*B", text + text), 0);
}

TEST(WildcardCompareTest, LongTextsAreComparedInFull) {
  const std::string run(100, 'A');
  EXPECT_EQ(WildcardCompare(run + "B", run + "B"), 0);
  EXPECT_NE(WildcardCompare(run + "B", run + "C"), 0);
  EXPECT_NE(WildcardCompare(run + "?", run), 0);
  std::string starred = "*";
  starred.append(90, 'A');
  starred += "*B";
  EXPECT_EQ(WildcardCompare(starred, run + "B"), 0);
}

}  // namespace
}  // namespace horax
