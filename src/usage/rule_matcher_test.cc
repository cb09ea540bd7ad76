// The fast matcher answers as MatchMaskList does, mask list by mask list,
// on masks written as operators write them and on masks of every odd shape.
#include "usage/rule_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace horax {
namespace {

constexpr NodeAddress kOwn{2, 5020, 1234, 0};

// Every list against every address, compared with MatchMaskList; the number
// of times a list selects an address.
int ExpectSameAnswers(const std::vector<std::string>& texts,
                      const std::vector<NodeAddress>& addresses,
                      const NodeAddress& own) {
  std::vector<MaskList> lists;
  for (const std::string& t : texts) lists.push_back(CompileMaskList(t, own));
  std::vector<const MaskList*> pointers;
  for (const MaskList& l : lists) pointers.push_back(&l);
  RuleMatcher matcher(pointers);
  std::vector<int> selected;
  int count = 0;
  for (const NodeAddress& a : addresses) {
    matcher.Select(a, &selected);
    std::vector<int> expected;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (MatchMaskList(lists[i], FormatAddress(a), nullptr)) {
        expected.push_back(static_cast<int>(i));
      }
    }
    EXPECT_EQ(selected, expected) << FormatAddress(a);
    count += static_cast<int>(expected.size());
  }
  return count;
}

TEST(RuleMatcherTest, MasksAsOperatorsWriteThem) {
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
  std::vector<NodeAddress> addresses = {
      {2, 5020, 1000, 0}, {2, 5020, 1000, 1},  {2, 5020, 1000, 10},
      {2, 5020, 2000, 0}, {2, 5020, 1234, 0},  {2, 5020, 1234, 5},
      {2, 5020, 100, 0},  {2, 5020, 109, 0},   {2, 5030, 300, 0},
      {2, 5030, 301, 7},  {3, 1, 1, 0},        {4, 300, 1, 0},
      {4, 10, 10, 0},     {4, 349, 21, 0},     {1, 100, 1, 0},
      {1, 1000, 10, 3},   {0, 0, 0, 0},        {65535, 65535, 65535, 65535},
      {2, 5021, 1, 0},    {20, 5020, 1000, 0},
  };
  EXPECT_EQ(ExpectSameAnswers(lists, addresses, kOwn), 180);
}

// Masks made from the addresses themselves, a field kept, starred, cut or
// left out, and masks made of the pieces masks are made of, in random
// order: digits, wildcards, separators, "!" and letters.
TEST(RuleMatcherTest, MasksOfEveryShape) {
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
    addresses.push_back({pick(), pick(), pick(), pick()});
  }
  auto field = [&](std::uint16_t value) {
    std::string digits = std::to_string(value);
    switch (random() % 8) {
      case 0:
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
  EXPECT_GT(ExpectSameAnswers(lists, addresses, kOwn), 800);
  EXPECT_GT(ExpectSameAnswers(lists, addresses, NodeAddress{1, 100, 10, 0}),
            800);
}

}  // namespace
}  // namespace horax
