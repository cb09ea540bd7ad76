#include "usage/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horax {
namespace {

constexpr NodeAddress kOwn{2, 5020, 1234, 0};

std::vector<std::string> Texts(const Selection& selection) {
  std::vector<std::string> texts;
  for (const Finding& f : selection.findings) {
    texts.push_back(f.file + ": " + f.text);
  }
  return texts;
}

// The arguments are judged as horax-check judges the masks of a rule: a
// mask that can select no address at all, and masks that only exclude, are
// warnings that name what was typed.
TEST(SelectionTest, MasksThatSelectNoAddressAreWarnings) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> findings;
  } cases[] = {
      {{"2:5020/abc"},
       {"2:5020/abc: read as a mask (2:5020/ABC.0), it can select no "
        "address"}},
      {{"2:5020/99999"},
       {"2:5020/99999: read as a mask (2:5020/99999.0), it can select no "
        "address"}},
      // Five digits from 70000 on: no node has such a number.
      {{"2:5020/7????", "1000.*"},
       {"2:5020/7????: read as a mask (2:5020/7????.0), it can select no "
        "address"}},
      {{"1000.*.1"},
       {"1000.*.1: read as a mask (2:5020/1000.*.1), it can select no "
        "address"}},
      // One argument of several words: each word judged.
      {{"2:* x"},
       {"2:* x: read as a mask (2:5020/X.0), it can select no address"}},
      {{"!2:5020/1", "!3:*"},
       {"!2:5020/1 !3:*: every mask excludes: read as the masks of a rule, "
        "they select no address"}},
      // Addresses, and masks that can select, are no warning.
      {{"2:5020/1000", "2:5020/1000.1", "1000.*", "!1000.5", "*", "ALL",
        "2:50?0/*", "!ALL"},
       {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Selection selection = SelectionOf(c.args, kOwn);
    EXPECT_EQ(Texts(selection), c.findings) << ::testing::PrintToString(c.args);
    for (const Finding& f : selection.findings) {
      EXPECT_EQ(f.severity, Severity::kWarning);
    }
  }
}

TEST(SelectionTest, WhatIsShown) {
  Selection all = SelectionOf({}, kOwn);
  EXPECT_TRUE(Shows(all, {9, 9, 9, 9}));
  Selection some = SelectionOf({"1:1/1", "1000.*", "!1000.5"}, kOwn);
  EXPECT_EQ(some.addresses, (std::vector<NodeAddress>{{1, 1, 1, 0}}));
  EXPECT_TRUE(Shows(some, {1, 1, 1, 0}));
  EXPECT_FALSE(Shows(some, {1, 1, 1, 1}));
  EXPECT_TRUE(Shows(some, {2, 5020, 1000, 4}));
  EXPECT_FALSE(Shows(some, {2, 5020, 1000, 5}));
  EXPECT_FALSE(Shows(some, {2, 5020, 1001, 0}));
  Selection none = SelectionOf({"2:5020/abc"}, kOwn);
  EXPECT_FALSE(Shows(none, {2, 5020, 1000, 0}));
}

}  // namespace
}  // namespace horax
