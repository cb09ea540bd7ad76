// RESET runs: what a new accounting period erases, recreates and logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The log a RESET run appends with the default settings and own address
// 2:5020/9999, then `lines`, each behind a masked stamp.
std::string ResetLog(std::initializer_list<std::string_view> lines) {
  std::string log = StartHeader() + "<stamp> Reseting limits...\r\n";
  for (std::string_view line : lines) {
    log += "<stamp> ";
    log.append(line);
    log += "\r\n";
  }
  return log;
}

// Only ADDRESS is set, so file names and the rest stay at their defaults. The address has to agree
// with the one StartHeader() assumes, or each ResetLog comparison fails on the header.
const std::string kControl = Dos({"ADDRESS 2:5020/9999.0"});

// Each rule line is one parsing case. The log comparison also fixes the order: lists go in the
// order of the rules, whatever their kind, and the totals go last.
TEST(ResetE2eTest, ErasesNamedListsAndTotalsAndRecreatesNegatedLists) {
  NodeDir node;
  node.Write("HORAX.CTL", kControl);
  node.Write("HORAX.LOG", Dos({"earlier line"}));
  // A tab after LIST does not count as the separator, so TAB.LST keeps its entry and gets no log
  // line. Leading blanks, lower case and a trailing "; note" are accepted.
  node.Write("HORAX.LIM",
             Dos({"; limits of the node",
                  "LIST HORAX.LST",
                  "LIMITIN 1:234/* 3600",
                  "LIST PLAIN.LST ; old list",
                  "   LIST INDENT.LST",
                  "!LIST NEG.LST ; note",
                  "  !list neg2.lst",
                  "LIST NEVER.LST",
                  "LIST\tTAB.LST",
                  "list plain.lst",
                  "!LIST NEW.LST",
                  "GROUPALL 1:*/* 10000"}));
  node.Write("HORAX.LST", Dos({" 1:234/56.0"}));
  node.Write("PLAIN.LST", Dos({" 1:234/57.0"}));
  node.Write("INDENT.LST", Dos({" 1:234/58.0"}));
  node.Write("NEG.LST", Dos({"All", " !1:234/56.0"}));
  // Stored in upper case but named neg2.lst in the rules: the deletion matches without regard to
  // case, and the recreated file takes the spelling of the rule.
  node.Write("NEG2.LST", Dos({"All", " !1:234/57.0"}));
  node.Write("TAB.LST", Dos({" 1:234/59.0"}));
  node.Write("HORAX.DAT", TotalsBytes({{{1, 234, 56, 0}, 4000, 0, 4000}}));

  RunResult r = node.RunBinary({"reset"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(WithoutBanner(r.console), "");
  // The second naming of PLAIN.LST and the missing NEVER.LST give no line.
  EXPECT_EQ(MaskStamps(node.Read("HORAX.LOG")),
            Dos({"earlier line"}) +
                ResetLog({"File HORAX.LST deleted.", "File PLAIN.LST deleted.",
                          "File INDENT.LST deleted.", "File NEG.LST deleted.",
                          "File neg2.lst deleted.",
                          "File HORAX.DAT deleted."}));
  // The exceptions behind "All" are gone, which tells a recreated list from one left alone.
  // NEW.LST did not exist before and is created too, with no log line for any creation.
  EXPECT_EQ(node.Read("NEG.LST"), Dos({"All"}));
  EXPECT_EQ(node.Read("neg2.lst"), Dos({"All"}));
  EXPECT_EQ(node.Read("NEW.LST"), Dos({"All"}));
  EXPECT_EQ(node.Read("TAB.LST"), Dos({" 1:234/59.0"}));
  // HORAX.DAT is missing here because RESET deletes the totals without writing an empty file.
  // Upper case sorts first, so neg2.lst comes last.
  EXPECT_EQ(node.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM", "HORAX.LOG",
                                      "NEG.LST", "NEW.LST", "TAB.LST",
                                      "neg2.lst"}));
}

TEST(ResetE2eTest, NextNormalRunStartsTheTotalsAfresh) {
  NodeDir node;
  node.Write("HORAX.CTL", kControl);
  // With the old totals, inbound would be 3500 + 700 = 4200 and the sum 3700 + 700 = 4400, both
  // above 3600. After the reset both are 700.
  node.Write("HORAX.LIM", Dos({"LIST HORAX.LST", "LIMITIN 1:234/* 3600",
                               "!LIST NEG.LST", "LIMITALL 1:234/* 3600"}));
  // Without the reset this session would put 1:234/56.0 over both limits.
  node.Write("HORAX.DAT", TotalsBytes({{{1, 234, 56, 0}, 3500, 200, 3700},
                                       {{1, 2, 3, 0}, 60, 60, 120}}));
  node.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes({1, 234, 56, 0}, 700, kFlagInbound)}));

  RunResult reset = node.RunBinary({"RESET"});
  // Stops the test here on failure, since the second run proves nothing unless the reset worked.
  ASSERT_EQ(reset.exit_code, 0) << reset.console;
  RunResult run = node.RunBinary({});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(WithoutBanner(run.console), "");
  EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{{1, 234, 56, 0}, 700, 0, 700}}));
  // One record takes 20 bytes, so nothing of the former record of 1:2/3.0 remains.
  EXPECT_EQ(node.Read("HORAX.DAT").size(), 20u);
  // RESET deletes the plain list and does not recreate it; the next run would create it only to
  // add an entry, and 700 seconds is below the limit.
  EXPECT_FALSE(node.Exists("HORAX.LST"));
  EXPECT_EQ(node.Read("NEG.LST"), Dos({"All"}));
}

// One way for the recreation of negated lists to fail. The exit code equals the number in the
// console message, as 3 goes with "003".
struct AbortCase {
  const char* what;
  std::vector<std::string> rules;  // none: no HORAX.LIM
  int exit_code;
  const char* console;
  std::vector<std::string> created;  // negated lists there afterwards
};

// The failing rule stands between two good ones: FIRST.LST shows that creation follows the order
// of the rules, LATER.LST that it stops at the first error instead of skipping it.
TEST(ResetE2eTest, ImmediateCheckAbortsTheRecreation) {
  const AbortCase cases[] = {
      {"negated list in a missing directory",
       {"!LIST FIRST.LST", "!LIST NODIR\\NEG.LST", "!LIST LATER.LST"},
       3,
       "Runtime error 003 at CreateNegatedList.\n",
       {"FIRST.LST"}},
      {"negated list that is a directory",
       {"!LIST FIRST.LST", "!LIST SUBDIR", "!LIST LATER.LST"},
       5,
       "Runtime error 005 at CreateNegatedList.\n",
       {"FIRST.LST"}},
      {"missing rules file", {}, 2,
       "Runtime error 002 at RecreateNegatedLists.\n", {}},
  };
  for (const AbortCase& c : cases) {
    NodeDir node;
    node.Write("HORAX.CTL", kControl);
    // Made for each case, though only the second one names it.
    node.MakeDir("SUBDIR");
    if (!c.rules.empty()) {
      std::string rules;
      for (const std::string& line : c.rules) rules += line + "\r\n";
      node.Write("HORAX.LIM", rules);
    }
    node.Write("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 1, 2, 3}}));
    RunResult r = node.RunBinary({"RESET"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(WithoutBanner(r.console), c.console) << c.what;
    // The totals were deleted before the recreation stopped.
    EXPECT_FALSE(node.Exists("HORAX.DAT")) << c.what;
    // The error itself goes to the console only; the log ends with the last deletion.
    EXPECT_EQ(MaskStamps(node.Read("HORAX.LOG")),
              ResetLog({"File HORAX.DAT deleted."}))
        << c.what;
    for (const std::string& name : c.created) {
      EXPECT_EQ(node.Read(name), Dos({"All"})) << c.what << " " << name;
    }
    EXPECT_FALSE(node.Exists("LATER.LST")) << c.what;
  }
}

// The control file is needed before anything else happens, so even rules and totals that are
// present stay as they are.
TEST(ResetE2eTest, WithoutControlFileNothingIsTouched) {
  NodeDir node;
  std::string totals = TotalsBytes({{{1, 2, 3, 0}, 1, 2, 3}});
  node.Write("HORAX.LIM", Dos({"LIST HORAX.LST", "!LIST NEG.LST"}));
  node.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  node.Write("HORAX.DAT", totals);
  RunResult r = node.RunBinary({"RESET"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(WithoutBanner(r.console), "Configuration file HORAX.CTL not found\n");
  EXPECT_EQ(node.Read("HORAX.DAT"), totals);
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({" 1:2/3.0"}));
  // No HORAX.LOG either: the run ends before it writes a log.
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.DAT", "HORAX.LIM",
                                                   "HORAX.LST"}));
}

// A list that RESET cannot delete (a directory in its place) does not stop
// the rest of the reset, but the run ends with its error: the operator's
// monthly job learns that the period was not reset as asked.
TEST(ResetE2eTest, AListThatCannotBeDeletedEndsTheRunWithItsError) {
  NodeDir node;
  node.Write("HORAX.CTL", kControl);
  // The list that fails comes first, so the deletions and the creation after it show that the
  // reset went on. A failed creation, in contrast, ends the run at once.
  node.Write("HORAX.LIM",
             Dos({"LIST LISTDIR", "LIST HORAX.LST", "!LIST NEG.LST"}));
  node.MakeDir("LISTDIR");
  node.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  node.Write("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 1, 2, 3}}));
  RunResult r = node.RunBinary({"RESET"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(WithoutBanner(r.console), "Runtime error 005 at ResetLimits.\n");
  // LISTDIR gets no line, as only files really deleted are logged.
  EXPECT_EQ(MaskStamps(node.Read("HORAX.LOG")),
            ResetLog({"File HORAX.LST deleted.", "File HORAX.DAT deleted."}));
  EXPECT_EQ(node.Read("NEG.LST"), Dos({"All"}));
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM",
                                                   "HORAX.LOG", "LISTDIR",
                                                   "NEG.LST"}));
}

}  // namespace
}  // namespace horax
