/*
 * Checks the rules of HORAX.LIM at three levels: how a raw line is cut into keyword and argument,
 * how state lines move the target of the rules below them, and what a whole walk leaves behind.
 * The walk tests put rules and totals into a fake file system, run ApplyLimitRules for one session
 * and compare the lists, HORAX.DAT and the log text. Expected log lines are compared in sequence,
 * so they also pin the order in which a rule validates, accounts and compares. Many limits sit
 * exactly at a counter's value or one below it, because a rule fires on greater than, not on
 * equal.
 */
#include "limits/rule_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"
#include "support/test_run.h"

namespace horax {
namespace {

constexpr NodeAddress kRuleRemote{1, 234, 56, 0};
constexpr SessionDirection kIn = SessionDirection::kInbound;
constexpr SessionDirection kOut = SessionDirection::kOutbound;

// The state lines of HORAX.LIM, as every reader of it follows them.
TEST(FollowRuleLineTest, StateLinesSetTheTargetOfTheRulesBelow) {
  // The rows form one sequence, not independent cases: each expects the list, negation and prefix
  // left by the rows above it. Reordering or inserting a LIST or PREFIX row changes what later
  // rows must expect.
  const struct {
    const char* line;
    RuleLineKind kind;
    const char* list;
    bool negated;
    const char* prefix;
  } steps[] = {
      {"LIMITALL ALL 60", RuleLineKind::kLimit, "HORAX.LST", false, ""},
      {"!list Freq.Lst", RuleLineKind::kList, "Freq.Lst", true, ""},
      {"PREFIX HOLD  ON", RuleLineKind::kPrefix, "Freq.Lst", true, "HOLD  ON"},
      {"GROUPIN 1:*/* 60", RuleLineKind::kLimit, "Freq.Lst", true, "HOLD  ON"},
      {"List OVER.LST ; plain again", RuleLineKind::kList, "OVER.LST", false,
       "HOLD  ON"},
      {"PREFIX", RuleLineKind::kPrefix, "OVER.LST", false, ""},
      {"ADDRESS 2:5020/1", RuleLineKind::kOther, "OVER.LST", false, ""},
      {"!LISTS X", RuleLineKind::kOther, "OVER.LST", false, ""},
  };
  // Declared outside the loop so that state carries from line to line. A fresh target per row
  // would be back at HORAX.LST, and the GROUPIN row, which expects Freq.Lst, would fail.
  ListTarget target;
  for (const auto& s : steps) {
    RuleLine rule;
    ASSERT_TRUE(PrepareRuleLine(s.line, &rule)) << s.line;
    RuleStep step = FollowRuleLine(rule, target);
    EXPECT_EQ(step.kind, s.kind) << s.line;
    EXPECT_EQ(step.limit != nullptr, s.kind == RuleLineKind::kLimit) << s.line;
    EXPECT_EQ(target.list_file, s.list) << s.line;
    EXPECT_EQ(target.negated, s.negated) << s.line;
    EXPECT_EQ(target.prefix, s.prefix) << s.line;
  }
}

// Fixes the less obvious cuts. The comment starts at the first ";" even inside a prefix, so
// "PREFIX A;B" keeps just "A". A tab does not separate words, so a line split by tabs becomes one
// long keyword with no argument. Letter case changes in the keyword alone, and blanks inside the
// argument survive.
TEST(PrepareRuleLineTest, Cases) {
  const struct {
    const char* line;
    bool kept;
    const char* keyword;
    const char* argument;
  } cases[] = {
      {"LIMITIN 1:234/* 3600", true, "LIMITIN", "1:234/* 3600"},
      {"  limitall   1:234/56  1:234/57 $E10  ; note", true, "LIMITALL",
       "1:234/56  1:234/57 $E10"},
      {"; limits of this month", false, "", ""},
      {"    ", false, "", ""},
      {"", false, "", ""},
      {"PREFIX", true, "PREFIX", ""},
      {"PREFIX A;B", true, "PREFIX", "A"},
      {"prefix  Mixed Case  ", true, "PREFIX", "Mixed Case"},
      {"LIMITIN\t1:2/3\t10", true, "LIMITIN\t1:2/3\t10", ""},
      {"!list neg.lst", true, "!LIST", "neg.lst"},
  };
  for (const auto& c : cases) {
    RuleLine rule;
    EXPECT_EQ(PrepareRuleLine(c.line, &rule), c.kept) << "«" << c.line << "»";
    // For a dropped line just the return value is checked; what is left in the rule is not part of
    // the contract tested here.
    if (!c.kept) continue;
    EXPECT_EQ(rule.keyword, c.keyword) << "«" << c.line << "»";
    EXPECT_EQ(rule.argument, c.argument) << "«" << c.line << "»";
  }
}

class RuleFileTest : public RunFixture {
 protected:
  // The own address shares zone 1 and net 234 with kRuleRemote.
  RuleFileTest() { settings_.own_address = NodeAddress{1, 234, 1, 0}; }

  // Walks `rules` for a session of `duration` seconds; the exit code, or
  // -1 when the run goes on.
  int Walk(const std::string& rules, std::int32_t duration,
           SessionDirection direction, const NodeAddress& address = kRuleRemote) {
    // Empty rules write no file, which is how a test walks without HORAX.LIM. A HORAX.LIM stored
    // by an earlier Walk in the same test would still be there.
    if (!rules.empty()) base_.SetFile("HORAX.LIM", rules);
    Outcome o =
        ApplyLimitRules(run_, settings_, Session{address, direction, duration});
    // An ending run yields its exit code. The -1 stands for a run that goes on, so a test can tell
    // that from a run ended with code 1.
    return o.ends() ? o.exit_code() : -1;
  }
  std::vector<TotalsRecord> Totals() {
    return ParseTotals(base_.GetFile("HORAX.DAT"));
  }

  Settings settings_;
};

TEST_F(RuleFileTest, MissingRulesFileChangesNothing) {
  base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 1, 2, 3}}));
  EXPECT_EQ(Walk("", 700, kIn), -1);
  EXPECT_EQ(base_.GetFile("HORAX.DAT"), TotalsBytes({{kRuleRemote, 1, 2, 3}}));
  // HORAX.LOG is there although the walk logged nothing, so the check on names shows that no list
  // was created.
  EXPECT_EQ(base_.FileNames(),
            (std::vector<std::string>{"HORAX.DAT", "HORAX.LOG"}));
  EXPECT_EQ(Log(), "");
}

// Without a rule that selects the session's address, the session is not
// accounted.
TEST_F(RuleFileTest, OnlySelectingOrGroupRulesAccount) {
  // Follows three limit rules with different fates. LIMITIN 2:* is valid but does not select the
  // address. LIMITALL with "junk" is rejected before its masks are compared, so no comparison is
  // logged for it. GROUPIN reaches the accounting step first and fails on "1h" afterwards, which
  // is why the totals show 700 inbound seconds.
  EXPECT_EQ(Walk(Dos({"LIST A.LST", "PREFIX x", "LIMITIN 2:* 0",
                      "LIMITALL 1:234/* junk", "GROUPIN 1:* 1h", "UNKNOWN 1"}),
                 700, kIn),
            -1);
  // The group rule with its invalid limit accounted the session all the
  // same, before its limit was read.
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRuleRemote, 700, 0, 700}}));
  // The last line joins the masks and the bad limit word without a blank: "1:*" and "1h" give
  // "1:*1h".
  EXPECT_EQ(Log(), Lines({
                       "Limit for 2:* is 0 seconds.",
                       "Compared 1:234/56.0 with mask 2:234/*.0. Result: FALSE",
                       "Serching 1:234/56.0 in 2:*. Result: FALSE",
                       "Invalid line in HORAX.LIM: LIMITALL 1:234/* junk",
                       "Stat file for 1:234/56.0 updated",
                       "Stat Time In = 700",
                       "Error reading group limit: 1:*1h",
                   }));
  // The counterpart without a group rule: one mask misses and the other rule, whose mask would
  // select the address, has an invalid limit. HORAX.DAT stays empty, so an address rule must have
  // a valid limit before it accounts.
  base_.SetFile("HORAX.DAT", "");
  EXPECT_EQ(Walk(Dos({"LIMITIN 2:* 0", "LIMITOUT 1:234/* x"}), 700, kIn), -1);
  EXPECT_EQ(base_.GetFile("HORAX.DAT"), "");
}

TEST_F(RuleFileTest, StateLinesChooseListNegationAndPrefix) {
  // With 5000 seconds already counted, each rule below is far over its limit of 10, so the lists
  // show purely where the entries go and how they look.
  base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 5000, 0, 5000}}));
  EXPECT_EQ(Walk(Dos({
                     "LIMITIN 1:234/* 10",  // before any LIST: HORAX.LST
                     "PREFIX A;B",
                     "LIST P.LST",
                     "LIMITIN 1:234/* 10",  // prefix kept across LIST
                     "!LIST N.LST",
                     "LIMITIN 1:234/* 10",
                     "PREFIX",
                     "LIMITIN 1:234/* 10",
                     "LIST P.LST",
                     "GROUPIN 1:234/* 10",
                 }),
                 1, kIn),
            -1);
  // An address entry is the prefix, a blank and the address, so an empty prefix leaves a leading
  // blank. A group entry has two blanks and the mask list in place of the address. The prefix "A"
  // comes from "A;B", cut at the semicolon.
  EXPECT_EQ(base_.GetFile("HORAX.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(base_.GetFile("P.LST"), Dos({"A 1:234/56.0", "  1:234/*"}));
  // The first entry was added under prefix "A", the second after the bare PREFIX line cleared it.
  // "All" heads the list because the !LIST line created it.
  EXPECT_EQ(base_.GetFile("N.LST"),
            Dos({"All", "A !1:234/56.0", " !1:234/56.0"}));
}

TEST_F(RuleFileTest, NegatedListIsCreatedInEveryRunThatNamesIt) {
  // N.LST is erased after each pass while M.LST stays. The second pass therefore logs FALSE for
  // N.LST and creates it again, but logs TRUE for M.LST and leaves it. The mask 9:* misses the
  // address, so no rule accounts the session and HORAX.DAT does not appear.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(
        Walk(Dos({"!LIST N.LST", "!LIST M.LST", "LIMITIN 9:* 0"}), 1, kIn), -1);
    EXPECT_EQ(base_.GetFile("N.LST"), Dos({"All"}));
    EXPECT_EQ(base_.GetFile("M.LST"), Dos({"All"}));
    EXPECT_FALSE(base_.HasFile("HORAX.DAT"));
    (void)base_.Erase("N.LST");
  }
  // One that is there is left alone.
  base_.SetFile("M.LST", "mine");
  EXPECT_EQ(Walk(Dos({"!LIST M.LST"}), 1, kIn), -1);
  EXPECT_EQ(base_.GetFile("M.LST"), "mine");
  // The log holds all three walks in a row: five lines from each pass of the loop and one from the
  // last walk.
  EXPECT_EQ(
      Log(),
      Lines({"File N.LST exists result: FALSE",
             "File M.LST exists result: FALSE", "Limit for 9:* is 0 seconds.",
             "Compared 1:234/56.0 with mask 9:234/*.0. Result: FALSE",
             "Serching 1:234/56.0 in 9:*. Result: FALSE",
             "File N.LST exists result: FALSE",
             "File M.LST exists result: TRUE", "Limit for 9:* is 0 seconds.",
             "Compared 1:234/56.0 with mask 9:234/*.0. Result: FALSE",
             "Serching 1:234/56.0 in 9:*. Result: FALSE",
             "File M.LST exists result: TRUE"}));
}

// LIMITIN and LIMITOUT both compare the counter of the session's own
// direction; group rules choose theirs by name and change no direction.
TEST_F(RuleFileTest, CountersOfEachRule) {
  // An outbound session leaves 100 in, 1050 out and 1150 in total; an inbound one leaves 150, 1000
  // and 1150. Limits are set at such a value, which must not fire, or one below it, which must.
  // For example, LIMITIN 1049 after an outbound session compares 1050 and fires, though its name
  // says "in".
  const struct {
    const char* rule;
    SessionDirection direction;
    bool added;
  } cases[] = {
      // The record before the session: in 100, out 1000; session 50 s.
      {"LIMITIN 1:234/* 1049", kOut, true},
      {"LIMITIN 1:234/* 1050", kOut, false},
      {"LIMITOUT 1:234/* 149", kIn, true},
      {"LIMITOUT 1:234/* 150", kIn, false},
      {"LIMITALL 1:234/* 1149", kOut, true},
      {"LIMITALL 1:234/* 1150", kIn, false},
      {"GROUPIN 1:234/* 149", kIn, true},
      {"GROUPIN 1:234/* 100", kOut, false},
      {"GROUPOUT 1:234/* 1000", kIn, false},
      {"GROUPOUT 1:234/* 1049", kOut, true},
      {"GROUPALL 1:234/* 1149", kIn, true},
      {"GROUPALL 1:234/* 1150", kOut, false},
  };
  for (const auto& c : cases) {
    // Both files are put back for each case. Otherwise the 50 seconds would pile up from case to
    // case, and a list left by an earlier rule would pass for a new entry.
    base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 100, 1000, 1100}}));
    (void)base_.Erase("HORAX.LST");
    EXPECT_EQ(Walk(Dos({c.rule}), 50, c.direction), -1) << c.rule;
    EXPECT_EQ(base_.HasFile("HORAX.LST"), c.added)
        << c.rule << (c.direction == kIn ? " inbound" : " outbound");
  }
}

TEST_F(RuleFileTest, GroupRulesLeaveTheDirectionOfLaterRules) {
  // The outbound session brings the first record to 1050 out and 1150 in total. LIMITIN 1049 still
  // compares 1050 after two group rules, so A.LST gets its entry. The group total is 1150 + 3 =
  // 1153, which is over 1152 but not over 1153, so B.LST is written and C.LST is not.
  base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 100, 1000, 1100},
                                          {{1, 234, 57, 0}, 1, 2, 3}}));
  EXPECT_EQ(Walk(Dos({"GROUPIN 1:234/* 100000", "GROUPOUT 1:234/* 100000",
                      "LIST A.LST", "LIMITIN 1:234/* 1049", "LIST B.LST",
                      "GROUPALL 1:234/* 1152", "LIST C.LST",
                      "GROUPALL 1:234/* 1153"}),
                 50, kOut),
            -1);
  EXPECT_EQ(base_.GetFile("A.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(base_.GetFile("B.LST"), Dos({"  1:234/*"}));
  EXPECT_FALSE(base_.HasFile("C.LST"));
  // Five limit rules ran, yet the 50 seconds were added once: the first rule that needs a counter
  // accounts the session and later ones reuse the result.
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRuleRemote, 100, 1050, 1150},
                                                 {{1, 234, 57, 0}, 1, 2, 3}}));
}

TEST_F(RuleFileTest, LimitsNegativeHexAndInvalid) {
  // The session brings the counter to 3000 + 600 = 3600, so a limit of 3600 stays quiet and 3599
  // fires. A "$" marks hexadecimal, where $FFFFFFFF wraps to -1; decimal 2147483648 does not wrap
  // and is invalid, as is hexadecimal beyond 32 bits. A single word is taken as the limit, leaving
  // the masks empty, as "LIMITALL 3600" shows.
  const struct {
    const char* rule;
    const char* log;  // the rule's own line
    bool added;
  } cases[] = {
      {"LIMITIN 1:234/* $E10", "Limit for 1:234/* is 3600 seconds.", false},
      {"LIMITIN 1:234/* $e0f", "Limit for 1:234/* is 3599 seconds.", true},
      {"LIMITIN 1:234/* -1", "Limit for 1:234/* is -1 seconds.", true},
      {"LIMITIN 1:234/* +3600", "Limit for 1:234/* is 3600 seconds.", false},
      {"LIMITIN 1:234/* $FFFFFFFF", "Limit for 1:234/* is -1 seconds.", true},
      {"LIMITIN 1:234/* -2147483648",
       "Limit for 1:234/* is -2147483648 seconds.", true},
      {"LIMITIN 1:234/* 2147483648",
       "Invalid line in HORAX.LIM: LIMITIN 1:234/* 2147483648", false},
      {"LIMITIN 1:234/* $100000000",
       "Invalid line in HORAX.LIM: LIMITIN 1:234/* $100000000", false},
      {"limitall 1:234/* 1h", "Invalid line in HORAX.LIM: LIMITALL 1:234/* 1h",
       false},
      {"LIMITIN 1:234/* -", "Invalid line in HORAX.LIM: LIMITIN 1:234/* -",
       false},
      {"LIMITIN 1:234/* $", "Invalid line in HORAX.LIM: LIMITIN 1:234/* $",
       false},
      {"LIMITIN", "Invalid line in HORAX.LIM: LIMITIN  ", false},
      {"LIMITALL 3600", "Limit for  is 3600 seconds.", false},
      {"GROUPIN 1:234/* 1h", "Error reading group limit: 1:234/*1h", false},
      {"GROUPOUT", "Error reading group limit: ", false},
      {"GROUPALL 1:234/* $E10", "Group limit for 1:234/* is 3600 seconds.",
       false},
      {"GROUPALL 1:234/* -1", "Group limit for 1:234/* is -1 seconds.", true},
      // With no record selected the sum is 0, still above a negative limit.
      {"GROUPALL 9:* -1", "Group limit for 9:* is -1 seconds.", true},
      {"GROUPALL 9:* 0", "Group limit for 9:* is 0 seconds.", false},
  };
  for (const auto& c : cases) {
    base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 3000, 0, 3000}}));
    (void)base_.Erase("HORAX.LST");
    EXPECT_EQ(Walk(Dos({c.rule}), 600, kIn), -1) << c.rule;
    EXPECT_EQ(base_.HasFile("HORAX.LST"), c.added) << c.rule;
    std::string log = Log();
    // The expected text is framed by the line prefix and the line end, so it must match one whole
    // log line. It is searched for because a rule may log comparisons and accounting around it.
    std::string own = std::string(kTestPrefix) + c.log + "\r\n";
    EXPECT_NE(log.find(own), std::string::npos) << c.rule << "\n" << log;
  }
}

TEST_F(RuleFileTest, TwoRulesOverTheSameListAddOnce) {
  base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 3000, 0, 3000}}));
  // Four rules fire but give two distinct entries: the address from both LIMIT rules and the mask
  // from both GROUP rules. The extra blanks before the last limit do not become part of the mask,
  // or its entry would differ from that of GROUPIN.
  EXPECT_EQ(Walk(Dos({"LIMITIN 1:234/* 10", "LIMITALL 1:234/56 10",
                      "GROUPIN 1:234/* 10", "GROUPALL 1:234/*   10"}),
                 1, kIn),
            -1);
  EXPECT_EQ(base_.GetFile("HORAX.LST"), Dos({" 1:234/56.0", "  1:234/*"}));
}

// A failure inside a rule ends the walk: later rules are not applied.
TEST_F(RuleFileTest, FailureEndsTheWalk) {
  base_.SetFile("HORAX.DAT", TotalsBytes({{kRuleRemote, 3000, 0, 3000}}));
  // The second open of HORAX.DAT fails. The first one serves the accounting, so the log already
  // shows 3001 seconds; the second comes after the group limit is logged, when the sum is needed.
  files_.FailOn(FileOp::kOpen, "HORAX.DAT", kAccessDenied, 2);
  EXPECT_EQ(Walk(Dos({"GROUPIN 1:234/* 10", "LIMITIN 1:234/* 10"}), 1, kIn), 1);
  EXPECT_EQ(console_.text(), "Error opening HORAX.DAT\n");
  EXPECT_FALSE(base_.HasFile("HORAX.LST"));
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:234/56.0 updated", "Stat Time In = 3001",
                   "Group limit for 1:234/* is 10 seconds.",
                   "Error opening HORAX.DAT"}));
}

// A walk with a trace notes each limit rule it reaches, as HORAX.LIM counts
// its lines, and does exactly what a walk without one does.
TEST(RuleTraceTest, EachLimitRuleReached) {
  const std::string rules =
      Dos({"; comment", "LIMITIN 1:234/* 3000", "", "!LIST N.LST", "PREFIX P",
           "LIMITALL 1:234/57 10", "GROUPOUT 1:234/* x", "LIMITOUT 2:* 1",
           "LIST G.LST", "GROUPALL 1:234/* 3000", "UNKNOWN 1"});
  const std::string totals =
      TotalsBytes({{kRuleRemote, 3000, 40, 3040}, {{1, 234, 57, 0}, 1, 2, 3}});
  FakeFileSystem traced;
  FakeFileSystem plain;
  // Both file systems start from the same bytes, so any later difference comes from the trace
  // argument.
  for (FakeFileSystem* files : {&traced, &plain}) {
    files->SetFile("HORAX.LIM", rules);
    files->SetFile("HORAX.DAT", totals);
  }
  Settings settings;
  settings.own_address = NodeAddress{1, 234, 1, 0};
  settings.flag_file = "F.FLG";
  const Session session{kRuleRemote, kIn, 100};
  std::vector<RuleTrace> trace;
  {
    TestRun run(traced, true);
    EXPECT_FALSE(ApplyLimitRules(*run, settings, session, &trace).ends());
  }
  {
    TestRun run(plain, true);
    EXPECT_FALSE(ApplyLimitRules(*run, settings, session).ends());
  }
  // Names are compared first; once they agree, going through the names of one side covers the
  // files of both.
  EXPECT_EQ(traced.FileNames(), plain.FileNames());
  for (const std::string& name : plain.FileNames()) {
    EXPECT_EQ(traced.GetFile(name), plain.GetFile(name)) << name;
  }

  const struct {
    int line;
    const char* keyword;
    const char* masks;
    bool valid;
    std::int32_t limit;
    const char* list;
    bool negated;
    const char* prefix;
    Counter counter;
    bool selected, accounted;
    std::int32_t value;
    bool fired;
  } expected[] = {
      {2, "LIMITIN", "1:234/*", true, 3000, "HORAX.LST", false, "",
       Counter::kTimeIn, true, true, 3100, true},
      {6, "LIMITALL", "1:234/57", true, 10, "N.LST", true, "P",
       Counter::kTotalTime, false, false, 0, false},
      {7, "GROUPOUT", "1:234/*", false, 0, "N.LST", true, "P",
       Counter::kTimeOut, true, false, 0, false},
      {8, "LIMITOUT", "2:*", true, 1, "N.LST", true, "P", Counter::kTimeIn,
       false, false, 0, false},
      {10, "GROUPALL", "1:234/*", true, 3000, "G.LST", false, "P",
       Counter::kTotalTime, true, false, 3143, true},
  };
  // Fatal on purpose: with unequal sizes the loop below could index past the end of `expected`.
  ASSERT_EQ(trace.size(), std::size(expected));
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const RuleTrace& t = trace[i];
    const auto& e = expected[i];
    SCOPED_TRACE(t.keyword + " on line " + std::to_string(t.line));
    EXPECT_EQ(t.line, e.line);
    EXPECT_EQ(t.keyword, e.keyword);
    EXPECT_EQ(t.argument.mask_list, e.masks);
    EXPECT_EQ(t.argument.valid, e.valid);
    EXPECT_EQ(t.argument.limit, e.limit);
    EXPECT_EQ(t.target.list_file, e.list);
    EXPECT_EQ(t.target.negated, e.negated);
    EXPECT_EQ(t.target.prefix, e.prefix);
    EXPECT_EQ(t.counter, e.counter);
    EXPECT_EQ(t.selected, e.selected);
    EXPECT_EQ(t.accounted, e.accounted);
    EXPECT_EQ(t.value, e.value);
    EXPECT_EQ(t.fired, e.fired);
  }
  // The two rules that fired are the ones with entries here: the first before any PREFIX line, the
  // group rule with "P" and its two blanks.
  EXPECT_EQ(traced.GetFile("HORAX.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(traced.GetFile("G.LST"), Dos({"P  1:234/*"}));
}

}  // namespace
}  // namespace horax
