/*
 * Checks the word operations with tables of inputs, and the 255-character limit of Join and
 * Cut255. Functions that change their argument get a fresh string for each case. The first and
 * last word are tested together with the text that dropping them leaves, so the two halves of a
 * split are seen to fit.
 */
#include "text/words.h"

#include <gtest/gtest.h>

namespace horax {
namespace {

// A text and what it must be after a function has changed it in place.
struct InPlaceCase {
  const char* input;
  const char* expected;
};

TEST(WordsTest, StripComment) {
  // Only the part from the first ";" goes: the blank before it stays, and trimming is left to
  // TrimSpaces.
  const InPlaceCase cases[] = {
      {"LOG x.log ; old", "LOG x.log "},
      {";all", ""},
      {"no comment", "no comment"},
      {"a;b;c", "a"},
      {"", ""},
  };
  for (const InPlaceCase& c : cases) {
    std::string text = c.input;
    StripComment(text);
    EXPECT_EQ(text, c.expected) << "input «" << c.input << "»";
  }
}

TEST(WordsTest, TrimSpaces) {
  const InPlaceCase cases[] = {
      {"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"\tx ", "\tx"}, {"a", "a"},
  };
  for (const InPlaceCase& c : cases) {
    std::string text = c.input;
    TrimSpaces(text);
    EXPECT_EQ(text, c.expected) << "input «" << c.input << "»";
  }
}

TEST(WordsTest, UpperCaseTouchesAsciiLettersOnly) {
  // The two bytes above 127 must come through unchanged, whatever letters a code page shows for
  // them.
  std::string text = "reset 2:345/1.0 z\x80\xe4";
  UpperCase(text);
  EXPECT_EQ(text, "RESET 2:345/1.0 Z\x80\xe4");
}

TEST(WordsTest, FirstAndDropFirstWord) {
  struct Case {
    const char* input;
    const char* first;
    const char* rest;
  };
  // A run of blanks separates words just as one blank does, while a tab separates nothing: "a\tb"
  // is one word.
  const Case cases[] = {
      {"LIMITIN 2:* 600", "LIMITIN", "2:* 600"},
      {"LIMITIN   2:* 600", "LIMITIN", "2:* 600"},
      {"word", "word", ""},
      {"word   ", "word", ""},
      {"a   ", "a", ""},
      {"", "", ""},
      {"a\tb c", "a\tb", "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWord(c.input), c.first) << "input «" << c.input << "»";
    std::string rest = c.input;
    DropFirstWord(rest);
    EXPECT_EQ(rest, c.rest) << "input «" << c.input << "»";
  }
}

TEST(WordsTest, LastAndDropLastWord) {
  struct Case {
    const char* input;
    const char* last;
    const char* rest;
  };
  const Case cases[] = {
      {"2:* 3:* 600", "600", "2:* 3:*"},
      {"2:* 3:*   600", "600", "2:* 3:*"},
      {"600", "600", ""},
      {"", "", ""},
      {"  ", "", ""},
      {"a b  ", "b", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastWord(c.input), c.last) << "input «" << c.input << "»";
    std::string rest = c.input;
    DropLastWord(rest);
    EXPECT_EQ(rest, c.rest) << "input «" << c.input << "»";
  }
}

TEST(WordsTest, JoinKeepsTheFirst255Characters) {
  // After 250 characters there is room for 5 more, so half of the second piece is kept.
  std::string joined = Join({std::string(250, 'a'), std::string(10, 'b')});
  EXPECT_EQ(joined, std::string(250, 'a') + std::string(5, 'b'));
  // The first piece already fills the result, so nothing of the next is taken.
  EXPECT_EQ(Join({std::string(255, 'a'), "b"}), std::string(255, 'a'));
  EXPECT_EQ(Cut255(std::string(300, 'c')).size(), 255u);
}

}  // namespace
}  // namespace horax
