/*
 * Builds small nodes in a fake file system, takes them through the reading of the node, the list
 * entries, the selection and MakeUsageView, and compares the outcome as lines of text. See() is
 * the one path from files to lines: the order of addresses, the groups and the findings come from
 * the view, while the rows of an address are made again from its record. Whole lists are compared,
 * so a changed order fails a test just as a changed figure does. The expected lines name rules by
 * their line in HORAX.LIM, which makes the LIST and PREFIX lines count too.
 */
#include "usage/usage_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "usage/row_text.h"

namespace horax {
namespace {

// More than the members of the largest group below, which has six, so that no member is cut from
// the expected lines.
constexpr std::size_t kMaxGroupMembersInTest = 100;

// A node's view, each row as "address line keyword session value limit
// left list listed", the addresses in the view's order.
struct Seen {
  // Also holds a line for each group an address is in, and "none" for an address with neither rows
  // nor groups.
  std::vector<std::string> rows;
  std::vector<std::string> groups;  // "line sum left listed: members"
  // "file:line text", without the line number where the finding has none; for a finding about an
  // address, the address stands in place of the file.
  std::vector<std::string> findings;
};

// Reads the node anew on each call, so a test can change a file and call it again. With no
// arguments the records of HORAX.DAT are shown; masks in the arguments are completed from the
// node's own address.
Seen See(FakeFileSystem& files, const std::vector<std::string>& args = {}) {
  UsageNode node = ReadUsageNode(files, false);
  ListEntries entries(node.rules, node.lists);
  Selection selection = SelectionOf(args, node.settings.own_address);
  UsageView view =
      MakeUsageView(files, node, entries, selection, kMaxGroupMembersInTest);
  Seen seen;
  // Makes the rows from the record and the list entries, not from UsageView::rows. An address
  // without a record still carries its address in `record`, with counters of 0, so it goes the
  // same way.
  RowMaker maker(node.rules, entries);
  AddressRows made;
  for (const AddressUsage& a : view.addresses) {
    maker.RowsOf(a.record, &made);
    for (const UsageRow& r : made.rows) {
      const UsageRule& rule = node.rules.rules[r.rule];
      std::string row =
          FormatAddress(a.record.address) + " " + std::to_string(rule.line) +
          " " + std::string(rule.kind->keyword) + " " +
          std::string(SessionName(r.session)) + " " + std::to_string(r.value) +
          " " + std::to_string(rule.argument.limit) + " " +
          std::to_string(TimeLeft(r.value, rule.argument.limit)) + " " +
          rule.target.list_file + " " + std::string(ListedName(r.listed));
      seen.rows.push_back(row);
    }
    // Memberships follow the rows of the address rules, whatever the order of their lines in
    // HORAX.LIM. The share is what this address adds to the group's sum.
    for (const Membership& m : made.groups) {
      seen.rows.push_back(FormatAddress(a.record.address) + " in group " +
                          std::to_string(node.rules.rules[m.rule].line) +
                          " share " + std::to_string(m.share));
    }
    // Without this line an address that no rule selects would leave no trace in `rows`, and a test
    // could not tell it from one not shown.
    if (made.rows.empty() && made.groups.empty()) {
      seen.rows.push_back(FormatAddress(a.record.address) + " none");
    }
  }
  for (const GroupUsage& g : view.groups) {
    const UsageRule& rule = node.rules.rules[g.sum.rule];
    std::string text =
        std::to_string(rule.line) + " " + std::to_string(g.sum.sum) + " " +
        std::to_string(TimeLeft(g.sum.sum, rule.argument.limit)) + " " +
        std::string(ListedName(g.sum.listed)) + ":";
    // Members are written in the view's own order, so the expected texts check that the largest
    // share comes first.
    for (const GroupMember& m : g.members) {
      text += " " + FormatAddress(m.address) + "=" + std::to_string(m.share);
    }
    seen.groups.push_back(text);
  }
  for (const Finding& f : view.findings) {
    seen.findings.push_back(
        f.file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) +
        " " + f.text);
  }
  return seen;
}

using Lines = std::vector<std::string>;

// A record reads inbound, outbound and total time. LIMITIN and LIMITOUT give two rows, one for
// each direction of the next session, and LIMITALL gives one row against the total.
TEST(UsageViewTest, CountersAtTheirLimitsLeastTimeLeftFirst) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  // `*.*` is completed from ADDRESS to 2:5020, so LIMITIN passes over 2:5030/3, and `!1234.*`
  // takes out the node's own points.
  files.SetFile("HORAX.LIM",
                Dos({"LIST OVER.LST", "LIMITALL ALL 3600",
                     "LIMITIN *.* !1234.* 600", "LIMITOUT 2:5030/* 0"}));
  files.SetFile("HORAX.DAT",
                TotalsBytes({{{2, 5020, 1, 0}, 3000, 600, 3600},  // equal
                             {{2, 5020, 2, 0}, 601, 3100, 3701},  // one over
                             {{2, 5030, 3, 0}, 0, 0, 0},
                             {{2, 5020, 1234, 5}, 10, 20, 30}}));
  // Addresses go by their smallest figure: -2500 for 2:5020/2.0, -2400 for 2:5020/1.0, 0 for
  // 2:5030/3.0 and 3570 for the last. Within an address the rows keep the order of the rules, so
  // -101 may stand before -2500.
  EXPECT_EQ(See(files).rows,
            (Lines{"2:5020/2.0 2 LIMITALL any 3701 3600 -101 OVER.LST no",
                   "2:5020/2.0 3 LIMITIN in 601 600 -1 OVER.LST no",
                   "2:5020/2.0 3 LIMITIN out 3100 600 -2500 OVER.LST no",
                   "2:5020/1.0 2 LIMITALL any 3600 3600 0 OVER.LST no",
                   "2:5020/1.0 3 LIMITIN in 3000 600 -2400 OVER.LST no",
                   "2:5020/1.0 3 LIMITIN out 600 600 0 OVER.LST no",
                   "2:5030/3.0 2 LIMITALL any 0 3600 3600 OVER.LST no",
                   "2:5030/3.0 4 LIMITOUT in 0 0 0 OVER.LST no",
                   "2:5030/3.0 4 LIMITOUT out 0 0 0 OVER.LST no",
                   "2:5020/1234.5 2 LIMITALL any 30 3600 3570 OVER.LST no"}));
}

// The time left is 3600 + 2147483548 = 2147487148, more than 32 bits with a sign can hold, so it
// has to be worked out in 64 bits.
TEST(UsageViewTest, CountersPastTwoToTheThirtyFirst) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM",
                Dos({"LIMITALL ALL 3600", "LIMITIN ALL $7FFFFFFF"}));
  // Wrapped: 2^31 + 100 seconds in all reads as -2147483548.
  files.SetFile("HORAX.DAT",
                TotalsBytes({{{1, 1, 1, 0}, 2147483647, 101, -2147483548}}));
  Seen seen = See(files);
  // The inbound row of rule 2 has 0 left, yet its limit is the largest value of the counter, which
  // cannot be exceeded. Such a rule is shown with its figures but does not count towards the
  // address's least time left.
  EXPECT_EQ(seen.rows,
            (Lines{"1:1/1.0 1 LIMITALL any -2147483548 3600 2147487148 "
                   "HORAX.LST no",
                   "1:1/1.0 2 LIMITIN in 2147483647 2147483647 0 HORAX.LST no",
                   "1:1/1.0 2 LIMITIN out 101 2147483647 2147483546 HORAX.LST "
                   "no"}));
  // The finding about HORAX.LIM comes before the one about the address, as MakeUsageView puts the
  // findings of addresses at the end.
  EXPECT_EQ(seen.findings,
            (Lines{"HORAX.LIM:2 LIMITIN: the limit 2147483647 is the most a "
                   "counter can hold: the rule never fires",
                   "1:1/1.0 its total time is -2147483548: a counter below 0 "
                   "wrapped past 2^31 seconds (or a session had a negative "
                   "length); HORAX compares it as it stands, and so does this "
                   "view"}));
}

TEST(UsageViewTest, GroupsWithExclusionsPrefixesAndTheirEntries) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM", Dos({"LIST GROUPS.LST", "PREFIX HOLD",
                                  "GROUPIN 2:5020/1000.* !2:5020/1000.0 3600",
                                  "!LIST NEG.LST", "GROUPOUT 2:5030/*.*  $E10",
                                  "PREFIX", "GROUPALL 3:*/*.* -1",
                                  "LIST BIG.LST", "GROUPALL *:*/*.* 0"}));
  files.SetFile("HORAX.DAT",
                TotalsBytes({{{2, 5020, 1000, 0}, 5000, 1, 5001},
                             {{2, 5020, 1000, 1}, 3000, 9, 3009},
                             {{2, 5020, 1000, 2}, 601, 0, 601},
                             {{2, 5030, 1, 0}, 7, 3000, 3007},
                             {{2, 5030, 1, 3}, 0, 601, 601},
                             {{4, 1, 1, 0}, 2147483647, 0, 2147483647}}));
  // The group's entry is on its list when that exact line is.
  files.SetFile("GROUPS.LST", Dos({"HOLD  2:5020/1000.* !2:5020/1000.0"}));
  files.SetFile("NEG.LST", Dos({"All", "HOLD  2:5030/*.*"}));
  Seen seen = See(files);
  // Groups 3, 5 and 7 all have -1 left and stay in the order of their lines. Group 3 leaves out
  // 2:5020/1000.0 and sums 3000 + 601 = 3601. In group 9 the totals add up to 2147495866, which
  // wraps to 2147495866 - 4294967296 = -2147471430. The two shares of 601 stand in the order of
  // their records.
  EXPECT_EQ(seen.groups,
            (Lines{"3 3601 -1 yes: 2:5020/1000.1=3000 2:5020/1000.2=601",
                   // In a negated list each mask's "!" is toggled.
                   "5 3601 -1 no: 2:5030/1.0=3000 2:5030/1.3=601",
                   // No member: a negative limit fires all the same.
                   "7 0 -1 no:",
                   // The sum wraps as HORAX's does.
                   "9 -2147471430 2147471430 no: 4:1/1.0=2147483647 "
                   "2:5020/1000.0=5001 2:5020/1000.1=3009 2:5030/1.0=3007 "
                   "2:5020/1000.2=601 2:5030/1.3=601"}));
  // Asked for alone, the address shows its own shares: 601 outbound in group 5 and 601 in all in
  // group 9. Group 3 does not select it.
  Lines rows = See(files, {"2:5030/1.3"}).rows;
  EXPECT_EQ(rows, (Lines{"2:5030/1.3 in group 5 share 601",
                         "2:5030/1.3 in group 9 share 601"}));
  // The same entry with its "!" toggled is the exact line the rule would write, so the group turns
  // to "yes"; its sum and place do not change.
  files.SetFile("NEG.LST", Dos({"All", "HOLD  !2:5030/*.*"}));
  EXPECT_EQ(See(files).groups[1],
            "5 3601 -1 yes: 2:5030/1.0=3000 2:5030/1.3=601");
}

TEST(UsageViewTest, AnEntryIsOnItsListOnlyAsItsExactLine) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM",
                Dos({"LIMITALL ALL 100", "!LIST FREQ.LST", "LIMITALL ALL 100",
                     "LIST sub\\over.lst", "PREFIX HOLD", "LIMITALL ALL 100",
                     "LIST DIR.LST", "LIMITALL ALL 100"}));
  files.SetFile("HORAX.DAT", TotalsBytes({{{1, 1, 1, 0}, 1, 1, 2},
                                          {{1, 1, 2, 0}, 1, 1, 2},
                                          {{1, 1, 3, 0}, 1, 1, 2}}));
  // An entry is the prefix, one space and the full address. With an empty prefix " 1:1/1.0"
  // matches, while two spaces or a missing ".0" do not.
  files.SetFile("HORAX.LST", Dos({" 1:1/1.0", "  1:1/2.0", " 1:1/3"}));
  files.SetFile("FREQ.LST", Dos({"All", " !1:1/2.0", " 1:1/3.0"}));
  files.AddDirectory("SUB");
  // The name of the list is found in any case, but its lines are compared as they stand: "hold" is
  // not "HOLD".
  files.SetFile("SUB\\OVER.LST", Dos({"HOLD 1:1/3.0", "hold 1:1/1.0"}));
  files.AddDirectory("DIR.LST");
  Seen seen = See(files, {"1:1/1", "1:1/2", "1:1/3"});
  // All rows have 98 left, so the addresses keep the order of their records. The "?" is neither
  // yes nor no: the list could not be read.
  EXPECT_EQ(seen.rows,
            (Lines{"1:1/1.0 1 LIMITALL any 2 100 98 HORAX.LST yes",
                   "1:1/1.0 3 LIMITALL any 2 100 98 FREQ.LST no",
                   "1:1/1.0 6 LIMITALL any 2 100 98 sub\\over.lst no",
                   "1:1/1.0 8 LIMITALL any 2 100 98 DIR.LST ?",
                   "1:1/2.0 1 LIMITALL any 2 100 98 HORAX.LST no",
                   "1:1/2.0 3 LIMITALL any 2 100 98 FREQ.LST yes",
                   "1:1/2.0 6 LIMITALL any 2 100 98 sub\\over.lst no",
                   "1:1/2.0 8 LIMITALL any 2 100 98 DIR.LST ?",
                   "1:1/3.0 1 LIMITALL any 2 100 98 HORAX.LST no",
                   "1:1/3.0 3 LIMITALL any 2 100 98 FREQ.LST no",
                   "1:1/3.0 6 LIMITALL any 2 100 98 sub\\over.lst yes",
                   "1:1/3.0 8 LIMITALL any 2 100 98 DIR.LST ?"}));
  // One finding for the list, though three addresses have a row that needs it.
  EXPECT_EQ(seen.findings,
            (Lines{"DIR.LST cannot be read (Permission denied): whether an "
                   "entry is on it is not known (shown as ?)"}));
}

// A list named otherwise is the list it is: "./freq.lst" is FREQ.LST,
// read once, under the name its first rule gives it, negated as the last
// LIST or !LIST line before each rule says.
TEST(UsageViewTest, ListsAreTheFilesTheirNamesOpen) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM",
                Dos({"!LIST FREQ.LST", "LIMITALL ALL 100", "!LIST ./freq.lst",
                     "LIMITALL ALL 100", "LIST  Freq.Lst ", "LIMITALL ALL 100",
                     "LIST OTHER.LST", "LIMITALL ALL 100"}));
  files.SetFile("HORAX.DAT", TotalsBytes({{{1, 1, 1, 0}, 1, 1, 2}}));
  files.SetFile("FREQ.LST", Dos({"All", " !1:1/1.0"}));
  UsageNode node = ReadUsageNode(files, false);
  EXPECT_EQ(node.rules.lists,
            (Lines{"FREQ.LST", "OTHER.LST"}));
  // One number for each rule, not for each LIST line: its place in `lists`. The first three rules
  // share list 0.
  EXPECT_EQ(node.rules.list_of, (std::vector<int>{0, 0, 0, 1}));
  Seen seen = See(files);
  EXPECT_EQ(seen.rows,
            (Lines{"1:1/1.0 2 LIMITALL any 2 100 98 FREQ.LST yes",
                   "1:1/1.0 4 LIMITALL any 2 100 98 ./freq.lst yes",
                   "1:1/1.0 6 LIMITALL any 2 100 98 Freq.Lst no",
                   "1:1/1.0 8 LIMITALL any 2 100 98 OTHER.LST no"}));
}

TEST(UsageViewTest, AddressesAndMasksAsked) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM",
                Dos({"LIMITALL 2:5020/*.* 600", "GROUPALL 1000.* 900"}));
  files.SetFile("HORAX.DAT", TotalsBytes({{{2, 5020, 1000, 0}, 100, 0, 100},
                                          {{2, 5020, 1000, 7}, 200, 0, 200},
                                          {{2, 5021, 1, 0}, 300, 0, 300}}));
  // "1000.*" is completed from ADDRESS; "!" excludes, as in a rule.
  Seen seen = See(files, {"1000.*", "!1000.7", "2:5020/9", "3:1/1.2"});
  // Ordered by 500 left, then 600, then the address without any rule, which goes last.
  // 2:5020/1000.7 is excluded, and 2:5021/1 was not asked for.
  EXPECT_EQ(seen.rows,
            (Lines{"2:5020/1000.0 1 LIMITALL any 100 600 500 HORAX.LST no",
                   "2:5020/1000.0 in group 2 share 100",
                   "2:5020/9.0 1 LIMITALL any 0 600 600 HORAX.LST no",
                   "3:1/1.2 none"}));
  // An address asked for by name is shown even without a record. 3:1/1.2 gets two findings, since
  // no rule selects it either.
  EXPECT_EQ(seen.findings,
            (Lines{"2:5020/9.0 no record in HORAX.DAT yet: its counters are 0",
                   "3:1/1.2 no record in HORAX.DAT yet: its counters are 0",
                   "3:1/1.2 no limit rule selects it"}));
  // This mask finds its address among the records, and no rule selects it: LIMITALL and the
  // completed GROUPALL are both for net 5020.
  EXPECT_EQ(See(files, {"2:5021/*"}).rows, (Lines{"2:5021/1.0 none"}));
}

// Addresses without a record keep the order they were asked in, behind the
// records of the same time left, however many there are of both.
TEST(UsageViewTest, AddressesWithoutARecordInTheOrderAsked) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM", Dos({"LIMITALL 2:*/* 600"}));
  std::vector<TotalsRecord> records;
  std::vector<std::string> args;
  Lines expected;
  // These 60 have a record and are asked for as well, yet are expected once each, in the order of
  // HORAX.DAT.
  for (std::uint16_t node = 1; node <= 60; ++node) {
    records.push_back({{2, 1, node, 0}, 0, 0, 0});
    args.push_back("2:1/" + std::to_string(node));
    expected.push_back("2:1/" + std::to_string(node) +
                       ".0 1 LIMITALL any 0 600 600 HORAX.LST no");
  }
  // From 200 down to 101, so that sorting by address would show as a wrong order. All 160
  // addresses have 600 left, and std::sort does not keep equal elements in place: the index in
  // ByTimeLeft has to do it.
  for (std::uint16_t node = 200; node > 100; --node) {
    args.push_back("2:2/" + std::to_string(node));
    expected.push_back("2:2/" + std::to_string(node) +
                       ".0 1 LIMITALL any 0 600 600 HORAX.LST no");
  }
  files.SetFile("HORAX.DAT", TotalsBytes(records));
  EXPECT_EQ(See(files, args).rows, expected);
}

TEST(UsageViewTest, DamagedTotalsGiveALineEachAndTheRestOfTheView) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  files.SetFile("HORAX.LIM", Dos({"LIMITALL 1:*/* 600", "GROUPALL ALL 0",
                                  "LIMITIN ALL 1h"}));
  // Three records, the second with a total that is not 5 + 5 and the third repeating the first
  // address, then 7 bytes that make no whole record.
  files.SetFile("HORAX.DAT", TotalsBytes({{{1, 1, 1, 0}, 100, 0, 100},
                                          {{2, 2, 2, 0}, 5, 5, 99},
                                          {{1, 1, 1, 0}, 7, 0, 7}}) +
                                 std::string(7, '\x55'));
  Seen seen = See(files);
  // The repeated address is shown once, with the 100 of its first record and not the 7 of its
  // third. The rule with limit "1h" gives no rows at all.
  EXPECT_EQ(seen.rows, (Lines{"1:1/1.0 1 LIMITALL any 100 600 500 HORAX.LST no",
                              "1:1/1.0 in group 2 share 100",
                              "2:2/2.0 in group 2 share 99"}));
  // The findings about the files come first, then those of the addresses in the order of the
  // records.
  EXPECT_EQ(seen.findings,
            (Lines{"HORAX.LIM:3 LIMITIN: the limit \"1h\" is no whole number "
                   "of seconds: the rule never fires",
                   "HORAX.DAT its last 7 bytes are no whole record (a record "
                   "has 20): HORAX passes them over, and its next new address "
                   "is written over them",
                   "2:2/2.0 its total time 99 is not its inbound plus outbound "
                   "time (5 + 5), which HORAX never writes; the rules compare "
                   "the counters as they stand",
                   "1:1/1.0 HORAX.DAT holds it again in record 3: HORAX reads "
                   "and updates only its first record, and the group sums "
                   "count every one"}));
}

// A directory under a file's name stands for a file that cannot be opened, while HORAX.LIM is left
// out altogether: the two cases give different findings. The view still comes back, with no rows
// and one finding for each of the three files.
TEST(UsageViewTest, FilesThatCannotBeRead) {
  FakeFileSystem files;
  files.AddDirectory("HORAX.CTL");
  files.AddDirectory("HORAX.DAT");
  Seen seen = See(files);
  EXPECT_TRUE(seen.rows.empty());
  EXPECT_EQ(seen.findings,
            (Lines{"HORAX.CTL cannot be read (Permission denied): masks are "
                   "completed from the address 2:5020/9999.0, and runs of "
                   "horax stop with exit code 1",
                   "HORAX.LIM missing: HORAX reads it as an empty file, "
                   "accounts no session and changes no list",
                   "HORAX.DAT cannot be read (Permission denied): no address is "
                   "shown"}));
}

}  // namespace
}  // namespace horax
