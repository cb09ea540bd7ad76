// Normal runs of the built binary in a node directory: a session read from
// the history, accounted in HORAX.DAT and checked against HORAX.LIM, with
// the log, the list files and the flag file compared in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The four numbers are the parts of the address as the log prints it: {1, 234, 56, 0} is
// 1:234/56.0. This is the remote side of the session that the tests expect to be accounted.
constexpr NodeAddress kNormalRemote{1, 234, 56, 0};
constexpr NodeAddress kNeighbour{1, 234, 57, 0};
constexpr NodeAddress kFar{2, 5020, 1, 0};

// Names the node's address and the flag file only. The log and the first list therefore appear
// under HORAX.LOG and HORAX.LST, names that the rules can leave for another list with LIST or
// !LIST.
const std::string kControl = Dos({"ADDRESS 1:234/1.0", "FLAG HORAX.FLG"});
// The flag file is compared whole with this text, so it holds no line end and no second copy, even
// after a run that added several entries.
constexpr const char* kFlagText = "HORAX address list changed";

// The start header of a run of task 1 with kControl, stamps masked.
std::string Header(const std::string& history = "T-HIST.$01") {
  return StartHeader(
      {.history = history, .address = "1:234/1.0", .flag = "HORAX.FLG"});
}

// Log lines behind masked stamps.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // One space follows the stamp. An address entry begins with a space of its own when no prefix is
  // set, so its log line shows two spaces there.
  for (const std::string& line : lines) text += "<stamp> " + line + "\r\n";
  return text;
}

// Each test gets a fixture of its own and with it a new node directory. Within one test the files
// stay between runs: a second RunExpecting reads the same history again and adds to the totals and
// the log that the first one left. Tests that loop over cases make a local NodeDir per case
// instead, so that no counter or list carries over.
class NormalRunTest : public ::testing::Test {
 protected:
  // A node with HORAX.CTL, the session in T-HIST.$01 and the rules.
  void Prepare(const NodeAddress& address, std::int32_t duration,
               std::uint16_t flags, const std::string& rules) {
    node_.Write("HORAX.CTL", kControl);
    // The session under test must come last, since the run accounts the last record of the
    // history. The 11 seconds of kFar in front of it would show up in the expected totals if an
    // earlier record were taken.
    node_.Write("T-HIST.$01",
                HistoryBytes({SessionBytes(kFar, 11, kFlagInbound),
                              SessionBytes(address, duration, flags)}));
    // With empty rules the file is not written at all, which is the case of a missing HORAX.LIM
    // and not of an empty one.
    if (!rules.empty()) node_.Write("HORAX.LIM", rules);
  }
  // Sets the counters before a run; the overload without arguments reads them back. A record holds
  // the address, the inbound seconds, the outbound seconds and the sum of both, as in
  // {kNormalRemote, 3000, 5, 3005}.
  void Totals(const std::vector<TotalsRecord>& records) {
    node_.Write("HORAX.DAT", TotalsBytes(records));
  }
  std::vector<TotalsRecord> Totals() const {
    return ParseTotals(node_.Read("HORAX.DAT"));
  }
  // Runs the binary; expects the exit code and an empty console after the
  // banner.
  void RunExpecting(int exit_code, const std::vector<std::string>& args = {}) {
    // Without arguments the run reads T-HIST.$01, the file Prepare writes; the argument "3" makes
    // it read T-HIST.$03.
    RunResult r = node_.RunBinary(args);
    EXPECT_EQ(r.exit_code, exit_code);
    EXPECT_EQ(WithoutBanner(r.console), "");
  }
  std::string Log() const { return MaskStamps(node_.Read("HORAX.LOG")); }
  // The log without its header and without the lines that are not
  // about the lists.
  std::string ListLines() const {
    std::string log = Log();
    std::string kept;
    std::size_t pos = 0;
    while (pos < log.size()) {
      std::size_t end = log.find("\r\n", pos);
      std::string line = log.substr(pos, end - pos);
      // The spaces around the words belong to the pattern. It catches address entries and group
      // entries alike and passes over the "exists result" and "Stat" lines.
      if (line.find(" is added to ") != std::string::npos)
        kept += line + "\r\n";
      pos = end + 2;
    }
    return kept;
  }

  NodeDir node_;
};

// The mailer ends an inbound session of 700 seconds with 1:234/56 and
// starts HORAX with its task number.
TEST_F(NormalRunTest, RoadOfOneSession) {
  node_.Write("HORAX.CTL", kControl);
  node_.Write("T-HIST.$03",
              HistoryBytes({SessionBytes(kNormalRemote, 700, kFlagInbound)}));
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 3600"}));
  // The session raises the inbound counter to 3000 + 700 = 3700, which is above the limit of 3600,
  // so the address is listed. The sum moves along from 3005 to 3705, and the neighbour's record
  // must come through unchanged.
  Totals({{kNeighbour, 1, 2, 3}, {kNormalRemote, 3000, 5, 3005}});
  RunExpecting(0, {"3"});
  EXPECT_EQ(
      Log(),
      Header("T-HIST.$03") +
          Lines({"Limit for 1:234/* is 3600 seconds.",
                 "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                 "Serching 1:234/56.0 in 1:234/*. Result: TRUE",
                 "Stat file for 1:234/56.0 updated", "Stat Time In = 3700",
                 "File HORAX.LST exists result: FALSE",
                 "File HORAX.FLG exists result: FALSE",
                 " 1:234/56.0 is added to HORAX.LST"}));
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(node_.Read("HORAX.FLG"), kFlagText);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kNeighbour, 1, 2, 3},
                                                 {kNormalRemote, 3700, 5, 3705}}));
  // The full listing also proves that the run leaves no temporary or lock file behind.
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.FLG",
                                      "HORAX.LIM", "HORAX.LOG", "HORAX.LST",
                                      "T-HIST.$03"}));
}

// A session below the limit is accounted and nothing more; the next run
// appends its section to the log.
TEST_F(NormalRunTest, SessionBelowTheLimitIsOnlyAccounted) {
  Prepare(kNormalRemote, 700, kFlagInbound, Dos({"LIMITIN 1:234/* 3600"}));
  RunExpecting(0);
  // The history still ends with the same session, so this run counts it once more: 700 becomes
  // 1400, still below 3600.
  RunExpecting(0);
  const std::string section =
      Header() + Lines({"Limit for 1:234/* is 3600 seconds.",
                        "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                        "Serching 1:234/56.0 in 1:234/*. Result: TRUE",
                        "Stat file for 1:234/56.0 updated"});
  // The two sections differ only in the counter. No "exists result" line appears, because the list
  // and flag files are looked up only once a limit is exceeded.
  EXPECT_EQ(Log(), section + Lines({"Stat Time In = 700"}) + section +
                       Lines({"Stat Time In = 1400"}));
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kNormalRemote, 1400, 0, 1400}}));
  EXPECT_FALSE(node_.Exists("HORAX.LST"));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

// A month's rules: state lines, address and group rules over three
// addresses, and the complete log of the run.
TEST_F(NormalRunTest, RulesOfAMonth) {
  // $E10 is 3600, and the keyword in small letters works like the others. The counters reach 3700
  // inbound and 43700 in all, so the first two rules are exceeded. The group sums 40000 + 20000 =
  // 60000 outbound seconds, above 50000. The last rule is exceeded too, but its entry is already
  // in NEG.LST.
  Prepare(kNormalRemote, 700, kFlagInbound,
          Dos({"; limits of this month", "LIMITIN 1:234/* 3600",
               "!LIST NEG.LST", "PREFIX X", "limitall 1:234/56 1:234/57 $E10",
               "GROUPOUT 1:234/* 50000", "LIMITOUT 1:234/* 10"}));
  Totals({{kNormalRemote, 3000, 40000, 43000},
          {kNeighbour, 100, 20000, 20100},
          {kFar, 5, 99999, 100004}});
  RunExpecting(0);
  // The order of the lines shows how the rules work. The !LIST line looks for its file at once,
  // before the next rule is read, so the later lookups find it. An address rule tests the
  // session's address against each of its masks, even after one has matched; a group rule tests
  // each record of HORAX.DAT. The last rule ends at the list lookup, since a duplicate adds
  // nothing and needs no flag.
  EXPECT_EQ(
      Log(),
      Header() + Lines({
                     "Limit for 1:234/* is 3600 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                     "Serching 1:234/56.0 in 1:234/*. Result: TRUE",
                     "Stat file for 1:234/56.0 updated",
                     "Stat Time In = 3700",
                     "File HORAX.LST exists result: FALSE",
                     "File HORAX.FLG exists result: FALSE",
                     " 1:234/56.0 is added to HORAX.LST",
                     "File NEG.LST exists result: FALSE",
                     "Limit for 1:234/56 1:234/57 is 3600 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/56.0. Result: TRUE",
                     "Compared 1:234/56.0 with mask 1:234/57.0. Result: FALSE",
                     "Serching 1:234/56.0 in 1:234/56 1:234/57. Result: TRUE",
                     "File NEG.LST exists result: TRUE",
                     "File HORAX.FLG exists result: TRUE",
                     "X !1:234/56.0 is added to NEG.LST",
                     "Group limit for 1:234/* is 50000 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                     "Serching 1:234/56.0 in 1:234/*. Result: TRUE",
                     "Compared 1:234/57.0 with mask 1:234/*.0. Result: TRUE",
                     "Serching 1:234/57.0 in 1:234/*. Result: TRUE",
                     "Compared 2:5020/1.0 with mask 1:234/*.0. Result: FALSE",
                     "Serching 2:5020/1.0 in 1:234/*. Result: FALSE",
                     "File NEG.LST exists result: TRUE",
                     "File HORAX.FLG exists result: TRUE",
                     "Group X  !1:234/* is added to NEG.LST",
                     "Limit for 1:234/* is 10 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                     "Serching 1:234/56.0 in 1:234/*. Result: TRUE",
                     "File NEG.LST exists result: TRUE",
                 }));
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:234/56.0"}));
  // A negated list starts with the line "All" when the run creates it. An address entry has one
  // space after the prefix, a group entry two.
  EXPECT_EQ(node_.Read("NEG.LST"),
            Dos({"All", "X !1:234/56.0", "X  !1:234/*"}));
  EXPECT_EQ(node_.Read("HORAX.FLG"), kFlagText);
  EXPECT_EQ(Totals(),
            (std::vector<TotalsRecord>{{kNormalRemote, 3700, 40000, 43700},
                                       {kNeighbour, 100, 20000, 20100},
                                       {kFar, 5, 99999, 100004}}));
}

// Address and group entries in plain and negated lists, with and without
// a prefix.
TEST_F(NormalRunTest, ListEntries) {
  // One second is enough to exceed a limit of 0. The group rules use -1 because a sum of 0 is
  // still above it, so they add their entry even if the masks leave no address to sum.
  Prepare(
      kNormalRemote, 1, kFlagInbound,
      Dos({"LIMITIN 1:234/* 0", "GROUPIN 1:234/* !1:234/56 -1", "!LIST NEG.LST",
           "LIMITIN 1:234/* 0", "GROUPIN 1:234/* !1:234/56 -1", "LIST PRE.LST",
           "PREFIX X", "LIMITIN 1:234/* 0", "GROUPIN 1:234/* !1:234/56 -1",
           "!LIST PRE.LST", "LIMITIN 1:234/* 0"}));
  RunExpecting(0);
  EXPECT_EQ(node_.Read("HORAX.LST"),
            Dos({" 1:234/56.0", "  1:234/* !1:234/56"}));
  EXPECT_EQ(node_.Read("NEG.LST"),
            Dos({"All", " !1:234/56.0", "  !1:234/* 1:234/56"}));
  // A file named by a LIST and a !LIST line gets both forms.
  EXPECT_EQ(node_.Read("PRE.LST"),
            Dos({"X 1:234/56.0", "X  1:234/* !1:234/56", "X !1:234/56.0"}));
  EXPECT_EQ(ListLines(),
            Lines({" 1:234/56.0 is added to HORAX.LST",
                   "Group   1:234/* !1:234/56 is added to HORAX.LST",
                   " !1:234/56.0 is added to NEG.LST",
                   "Group   !1:234/* 1:234/56 is added to NEG.LST",
                   "X 1:234/56.0 is added to PRE.LST",
                   "Group X  1:234/* !1:234/56 is added to PRE.LST",
                   "X !1:234/56.0 is added to PRE.LST"}));
  EXPECT_EQ(node_.Read("HORAX.FLG"), kFlagText);
}

// Only the exact line is a duplicate; a last line without its line end
// gets the entry behind it.
TEST_F(NormalRunTest, DuplicateTest) {
  // The group rule has two spaces between its masks, while the entry in G.LST has one. It still
  // counts as a duplicate, because the entry is built with single spaces between masks.
  Prepare(kNormalRemote, 1, kFlagInbound,
          Dos({"LIMITIN 1:234/* 0", "!LIST NEG.LST", "LIMITIN 1:234/* 0",
               "LIST G.LST", "GROUPALL 1:234/*  !1:234/9 0"}));
  // Three near misses: one space too many in front, one behind, and a longer point number. None of
  // them may pass for " 1:234/56.0".
  node_.Write("HORAX.LST", "  1:234/56.0\r\n 1:234/56.0 \r\n 1:234/56.00");
  node_.Write("NEG.LST", "All\r\n !1:234/56.0");
  node_.Write("G.LST", Dos({"  1:234/* !1:234/9"}));
  RunExpecting(0);
  EXPECT_EQ(node_.Read("HORAX.LST"),
            "  1:234/56.0\r\n 1:234/56.0 \r\n 1:234/56.00 1:234/56.0\r\n");
  // The last line is recognised as a duplicate although it has no line end, and the file is left
  // without one.
  EXPECT_EQ(node_.Read("NEG.LST"), "All\r\n !1:234/56.0");
  EXPECT_EQ(node_.Read("G.LST"), Dos({"  1:234/* !1:234/9"}));
  EXPECT_EQ(ListLines(), Lines({" 1:234/56.0 is added to HORAX.LST"}));
  EXPECT_EQ(node_.Read("HORAX.FLG"), kFlagText);
}

// The address is over its limit but already listed. The flag follows from an entry being written,
// not from a limit being exceeded.
TEST_F(NormalRunTest, NoFlagWhenNothingIsAdded) {
  Prepare(kNormalRemote, 1, kFlagInbound, Dos({"LIMITIN 1:234/* 0"}));
  node_.Write("HORAX.LST", Dos({" 1:234/56.0"}));
  RunExpecting(0);
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
  EXPECT_EQ(ListLines(), "");
}

// A counter equal to its limit adds nothing, one second more does.
TEST_F(NormalRunTest, CounterAtAndAboveTheLimit) {
  // After the session the address has 3600 in, 500 out and 4100 in all. The neighbour's one
  // inbound second lifts the group sums to 3601 in and 4101 in all, which is why the group limits
  // lie one higher. The mask 9:* matches no record, so its sum is 0: above -1, but not above 0.
  const struct {
    const char* rule;
    bool added;
  } cases[] = {
      // Before the session: in 3000, out 500; the session: 600 s inbound.
      {"LIMITIN 1:234/* 3600", false},  {"LIMITIN 1:234/* 3599", true},
      {"LIMITALL 1:234/* 4100", false}, {"LIMITALL 1:234/* 4099", true},
      {"GROUPIN 1:234/* 3601", false},  {"GROUPIN 1:234/* 3600", true},
      {"GROUPOUT 1:234/* 500", false},  {"GROUPOUT 1:234/* 499", true},
      {"GROUPALL 1:234/* 4101", false}, {"GROUPALL 1:234/* 4100", true},
      {"LIMITIN 1:234/* 0", true},      {"LIMITIN 1:234/* -5", true},
      {"GROUPALL 9:* -1", true},        {"GROUPALL 9:* 0", false},
  };
  for (const auto& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", kControl);
    node.Write("T-HIST.$01",
               HistoryBytes({SessionBytes(kNormalRemote, 600, kFlagInbound)}));
    node.Write("HORAX.LIM", Dos({c.rule}));
    node.Write("HORAX.DAT", TotalsBytes({{kNormalRemote, 3000, 500, 3500},
                                         {kNeighbour, 1, 0, 1}}));
    RunResult r = node.RunBinary({});
    EXPECT_EQ(r.exit_code, 0) << c.rule;
    EXPECT_EQ(node.Exists("HORAX.LST"), c.added) << c.rule;
    EXPECT_EQ(node.Exists("HORAX.FLG"), c.added) << c.rule;
    // Accounting does not depend on the rule: the totals are the same whether or not an entry was
    // added, and even when the mask matches nobody.
    EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
              (std::vector<TotalsRecord>{{kNormalRemote, 3600, 500, 4100},
                                         {kNeighbour, 1, 0, 1}}))
        << c.rule;
  }
}

// Hexadecimal and negative limits are read as 32-bit numbers; invalid
// limits are logged, and a group rule has accounted the session before
// its limit is read.
TEST_F(NormalRunTest, LimitWords) {
  // $E10 is 3600 and $ffffffff is -1 as a signed 32-bit number, while 2147483648 is one more than
  // such a number can hold. In "LIMITALL 3600" the only word is taken as the limit, which leaves
  // an empty mask that matches nobody. The rule written with tabs leaves no line in the log.
  Prepare(kNormalRemote, 700, kFlagInbound,
          Dos({"GROUPIN 1:234/* 1h", "limitall 1:234/* 1h", "LIMITIN",
               "LIMITALL 3600", "LIMITIN 1:234/56 $E10",
               "LIMITOUT 1:234/56 $ffffffff", "GROUPALL 9:* -1",
               "GROUPOUT 1:234/* 2147483648", "LIMITALL\t1:234/*\t0"}));
  RunExpecting(0);
  EXPECT_EQ(
      Log(),
      Header() + Lines({
                     "Stat file for 1:234/56.0 updated",
                     "Stat Time In = 700",
                     "Error reading group limit: 1:234/*1h",
                     "Invalid line in HORAX.LIM: LIMITALL 1:234/* 1h",
                     "Invalid line in HORAX.LIM: LIMITIN  ",
                     "Limit for  is 3600 seconds.",
                     "Serching 1:234/56.0 in . Result: FALSE",
                     "Limit for 1:234/56 is 3600 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/56.0. Result: TRUE",
                     "Serching 1:234/56.0 in 1:234/56. Result: TRUE",
                     "Limit for 1:234/56 is -1 seconds.",
                     "Compared 1:234/56.0 with mask 1:234/56.0. Result: TRUE",
                     "Serching 1:234/56.0 in 1:234/56. Result: TRUE",
                     "File HORAX.LST exists result: FALSE",
                     "File HORAX.FLG exists result: FALSE",
                     " 1:234/56.0 is added to HORAX.LST",
                     "Group limit for 9:* is -1 seconds.",
                     "Compared 1:234/56.0 with mask 9:234/*.0. Result: FALSE",
                     "Serching 1:234/56.0 in 9:*. Result: FALSE",
                     "File HORAX.LST exists result: TRUE",
                     "File HORAX.FLG exists result: TRUE",
                     "Group   9:* is added to HORAX.LST",
                     "Error reading group limit: 1:234/*2147483648",
                 }));
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:234/56.0", "  9:*"}));
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kNormalRemote, 700, 0, 700}}));
}

// After an outbound session LIMITIN compares the TimeOut of the address.
TEST_F(NormalRunTest, LimitInAfterAnOutboundSession) {
  // The outbound counter becomes 3000 + 700 = 3700, above 3699 but only equal to 3700. The inbound
  // counter of 9000 exceeds both limits, so the second case would be listed if that one were
  // compared.
  for (std::int32_t limit : {3699, 3700}) {
    NodeDir node;
    node.Write("HORAX.CTL", kControl);
    node.Write("T-HIST.$01",
               HistoryBytes({SessionBytes(kNormalRemote, 700, kFlagOutbound)}));
    node.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* " + std::to_string(limit)}));
    node.Write("HORAX.DAT", TotalsBytes({{kNormalRemote, 9000, 3000, 12000}}));
    RunResult r = node.RunBinary({});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
              (std::vector<TotalsRecord>{{kNormalRemote, 9000, 3700, 12700}}));
    EXPECT_EQ(node.Exists("HORAX.LST"), limit == 3699) << limit;
    std::string log = MaskStamps(node.Read("HORAX.LOG"));
    std::string tail =
        Lines({"Stat file for 1:234/56.0 updated", "Stat Time Out = 3700"});
    EXPECT_NE(log.find(tail), std::string::npos) << log;
  }
}

// The flags word of the record decides the direction: bit 0 inbound,
// whatever bit 1 says.
TEST_F(NormalRunTest, DirectionFromTheFlagsWord) {
  // The value 0x0100 has bit 0 clear and must count as outbound; read with its bytes swapped it
  // would be 1 and count as inbound.
  const std::pair<std::uint16_t, bool> cases[] = {
      {0, false}, {1, true}, {2, false}, {3, true}, {0x0100, false}};
  for (const auto& [flags, inbound] : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", kControl);
    node.Write("T-HIST.$01", HistoryBytes({SessionBytes(kNormalRemote, 60, flags)}));
    // Some rule has to exist, since nothing is accounted without HORAX.LIM. The limit of 100 stays
    // above the 60 seconds, so no list comes into play.
    node.Write("HORAX.LIM", Dos({"LIMITALL ALL 100"}));
    EXPECT_EQ(node.RunBinary({}).exit_code, 0) << flags;
    TotalsRecord expected{kNormalRemote, inbound ? 60 : 0, inbound ? 0 : 60, 60};
    EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
              std::vector<TotalsRecord>{expected})
        << flags;
  }
}

// Without HORAX.LIM nothing is accounted and nothing changes.
TEST_F(NormalRunTest, MissingRulesLeaveTotalsUntouched) {
  Prepare(kNormalRemote, 700, kFlagInbound, "");
  Totals({{kNormalRemote, 1, 2, 3}});
  RunExpecting(0);
  // The log gets its start header even though there are no rules to work on, and no "Stat" line
  // follows it.
  EXPECT_EQ(Log(), Header());
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kNormalRemote, 1, 2, 3}}));
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LOG",
                                      "T-HIST.$01"}));
  // Nor without HORAX.DAT: it is not even created.
  node_.Remove("HORAX.DAT");
  RunExpecting(0);
  EXPECT_FALSE(node_.Exists("HORAX.DAT"));
}

}  // namespace
}  // namespace horax
