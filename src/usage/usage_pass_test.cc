#include "usage/usage_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"

namespace horax {
namespace {

// The pass as a visitor sees it: each call in its turn, an address with
// its rows and findings.
std::vector<std::string> Walk(FileSystem& files,
                              const std::vector<std::string>& args,
                              int stop_after = -1, bool groups_first = true) {
  UsageNode node = ReadUsageNode(files, false);
  ListEntries entries(node.rules, node.lists);
  Selection selection = SelectionOf(args, node.settings.own_address);
  std::vector<std::string> seen;
  auto finding = [&](const std::string& lead, const Finding& f) {
    seen.push_back(lead + f.file + ": " + f.text);
  };
  UsageVisitor visit;
  visit.groups_first = groups_first;
  visit.finding = [&](const Finding& f) { finding("finding ", f); };
  visit.groups = [&](const std::vector<GroupUsage>& groups) {
    for (const GroupUsage& g : groups) {
      std::string text = "group " +
                         std::to_string(node.rules.rules[g.sum.rule].line) +
                         " sum " + std::to_string(g.sum.sum) + " of " +
                         std::to_string(g.sum.members) + ":";
      for (const GroupMember& m : g.members) {
        text += " " + FormatAddress(m.address);
      }
      seen.push_back(text);
    }
  };
  visit.address = [&](const AddressFacts& facts) {
    std::string text = (facts.repeated ? "repeated " : "address ") +
                       FormatAddress(facts.record.address) + " #" +
                       std::to_string(facts.number);
    for (const UsageRow& row : facts.rows.rows) {
      text += " " + std::to_string(node.rules.rules[row.rule].line) + "=" +
              std::to_string(row.value);
    }
    for (const Membership& m : facts.rows.groups) {
      text += " g" + std::to_string(node.rules.rules[m.rule].line) + "+" +
              std::to_string(m.share);
    }
    seen.push_back(text);
    for (const Finding& f : facts.findings) finding("  ", f);
    for (const Finding& f : facts.row_findings) finding("  row ", f);
    return --stop_after != 0;
  };
  WalkUsage(files, node, entries, selection, 2, visit);
  return seen;
}

FakeFileSystem PassNode() {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM",
                Dos({"LIMITALL 1:*/* 600", "GROUPALL ALL 10", "LIMITIN 2:*/* 1h",
                     "LIMITOUT 3:*/* 5"}));
  files.SetFile("HORAX.DAT",
                TotalsBytes({{{1, 1, 1, 0}, 100, 0, 100},
                             {{2, 2, 2, 0}, 5, 5, 99},
                             {{1, 1, 1, 0}, 7, 0, 7},
                             {{3, 3, 3, 0}, 0, 2147483600, 2147483600},
                             {{1, 1, 2, 0}, -5, 0, -5}}));
  return files;
}

// Every finding is decided once, in its place: the arguments' and the
// files' first, the groups, each record with its findings in the order of
// HORAX.DAT, then the addresses asked for without a record.
TEST(UsagePassTest, EachFindingOnceInItsPlace) {
  FakeFileSystem files = PassNode();
  EXPECT_EQ(
      Walk(files, {"ALL", "2:5020/abc", "4:4/4"}),
      (std::vector<std::string>{
          "finding 2:5020/abc: read as a mask (2:5020/ABC.0), it can select "
          "no address",
          "finding HORAX.LIM: LIMITIN: the limit \"1h\" is no whole number of "
          "seconds: the rule never fires",
          "group 2 sum -2147483495 of 5: 3:3/3.0 1:1/1.0",
          "address 1:1/1.0 #1 1=100 g2+100",
          "address 2:2/2.0 #2 g2+99",
          "  2:2/2.0: its total time 99 is not its inbound plus outbound "
          "time (5 + 5), which HORAX never writes; the rules compare the "
          "counters as they stand",
          "repeated 1:1/1.0 #3",
          "  1:1/1.0: HORAX.DAT holds it again in record 3: HORAX reads and "
          "updates only its first record, and the group sums count every "
          "one",
          "address 3:3/3.0 #4 4=0 4=2147483600 g2+2147483600",
          "  row 3:3/3.0: LIMITOUT of line 4: a session of more than 47 "
          "seconds wraps the counter past 2^31 and does not fire",
          "address 1:1/2.0 #5 1=-5 g2+-5",
          "  1:1/2.0: its inbound time is -5, its total time is -5: a counter "
          "below 0 wrapped past 2^31 seconds (or a session had a negative "
          "length); HORAX compares it as it stands, and so does this view",
          "address 4:4/4.0 #0 g2+0",
          "  4:4/4.0: no record in HORAX.DAT yet: its counters are 0",
      }));
}

// A view that does not need the group sums before the addresses gets them
// after the pass, the same, every record counted, shown or not.
TEST(UsagePassTest, GroupSumsAfterTheAddresses) {
  FakeFileSystem files = PassNode();
  std::vector<std::string> first = Walk(files, {"3:*/*"});
  std::vector<std::string> after = Walk(files, {"3:*/*"}, -1, false);
  ASSERT_EQ(first.size(), after.size());
  EXPECT_EQ(first[1], "group 2 sum -2147483495 of 5: 3:3/3.0 1:1/1.0");
  EXPECT_EQ(after.back(), first[1]);
  EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end() - 1),
            std::vector<std::string>(first.begin() + 2, first.end()));
}

// A view that stops (its reader went away) ends the pass: nothing more is
// read or decided.
TEST(UsagePassTest, AViewThatStopsEndsThePass) {
  FakeFileSystem files = PassNode();
  std::vector<std::string> seen = Walk(files, {"1:*/*", "4:4/4"}, 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "address 1:1/1.0 #1 1=100 g2+100");
}

// A copy that cannot be read to its end: one finding says so, after the
// records that were read.
TEST(UsagePassTest, ACopyThatCannotBeReadToItsEnd) {
  FakeFileSystem fake = PassNode();
  FaultyFileSystem files(fake);
  UsageNode node = ReadUsageNode(files, true);
  ASSERT_NE(node.totals.copy, kNoFile);
  // The first walk reads the copy at once; the second fails.
  files.FailOn(FileOp::kRead, kTemporaryFileName, 30, 2, true);
  ListEntries entries(node.rules, node.lists);
  Selection selection = SelectionOf({}, node.settings.own_address);
  std::vector<std::string> findings;
  int addresses = 0;
  UsageVisitor visit;
  visit.finding = [&](const Finding& f) { findings.push_back(f.text); };
  visit.groups = [](const std::vector<GroupUsage>&) {};
  visit.address = [&](const AddressFacts&) { return ++addresses > 0; };
  EXPECT_EQ(WalkUsage(files, node, entries, selection, 0, visit), 0u);
  EXPECT_EQ(addresses, 0);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.back(),
            "its copy could not be read to the end (Input/output error): only "
            "its first 0 records are shown");
  DropSnapshot(files, node.totals);
}

}  // namespace
}  // namespace horax
