/*
 * Runs the whole tool through RunCheckTool on a file system held in memory and compares its exit
 * code and console text, so the parsing, the check, the dry run and the printing are tested
 * together. Node builds the small node that the tests start from, and some replace one of its
 * files to bring about a finding. RunTool serves where code and text are enough; the tests of
 * colours and of the lock build a Platform with a console of their own. Many expected texts are
 * exact, down to the column widths, so a change of wording or layout in the report shows up here.
 */
#include "check/check_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"
#include "support/tool_run.h"

namespace horax {
namespace {

// Spelled out a second time rather than shared with the tool, so that a change of the usage text
// has to be made in both places to pass.
const std::string kUsage =
    "Usage: horax-check [--task N] [--history FILE] [--lists LIST,...]\n"
    "       horax-check --session ADDRESS SECONDS in|out\n"
    "Shows how HORAX reads HORAX.CTL and HORAX.LIM of the node directory and\n"
    "what is wrong with them, or plays one session through the rules as a "
    "run\n"
    "of horax would, without changing a file.\n"
    "  --task N   check the history file of task N too, as \"horax N\" reads "
    "it\n"
    "  --history FILE  the history file a mailer writes: an error unless it\n"
    "             is the one \"horax N\" reads (N of --task, or 1)\n"
    "  --lists LIST,...  the lists a mailer has horax-gate enforce: an error\n"
    "             for each that no LIST or !LIST line of HORAX.LIM names\n"
    "  --session  a dry run: the address's counters before and after, each\n"
    "             rule against its limit, the lines added to the lists and "
    "the\n"
    "             flag file; ADDRESS SECONDS in|out as for horax-session\n"
    "Exit codes: 0 no findings (notes aside), 1 warnings, 2 errors that stop\n"
    "runs of horax (a dry run: the run would not end with 0), 4 bad command\n"
    "line.\n";

// A console that shows each change of colour as "<colour>".
class ColourConsole : public RecordingConsole {
 public:
  // The mark goes through Write into the recorded text, which puts each change of colour at its
  // place among the words.
  DosError SetColour(int colour) override {
    std::string mark = std::to_string(colour);
    mark.insert(mark.begin(), '<');
    mark += '>';
    return Write(mark);
  }
};

ToolResult RunTool(FakeFileSystem& files,
                   const std::vector<std::string>& args) {
  return RunToolOn(RunCheckTool, files, args);
}

// A small node: one rule for everybody, one for 2:5020/1000, a group.
FakeFileSystem Node() {
  FakeFileSystem files;
  // SYSPATH and LOG are left out, so the settings table has defaults to show.
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG"}));
  // The mask 1000 lacks zone, net and point, which come from the node's own address:
  // 2:5020/1000.0. $E10 is 3600 in hexadecimal. PREFIX stands after the two LIMIT rules and so
  // holds for GROUPOUT only. OVER.LST is named but not made.
  files.SetFile("HORAX.LIM",
                Dos({"LIST OVER.LST", "LIMITALL ALL 3600", "LIMITIN 1000 600",
                     "PREFIX HOLD", "GROUPOUT 2:5030/*.* $E10"}));
  // One record: 500 seconds in, 100 out and 600 in total, the "before" row of the dry run.
  files.SetFile("HORAX.DAT",
                TotalsBytes({{{2, 5020, 1000, 0}, 500, 100, 600}}));
  return files;
}

TEST(CheckToolTest, BadCommandLinesShowTheUsage) {
  // The complaint is compared word for word, which also fixes which one wins when an argument
  // could be refused on more than one ground. "-1" is a bad value, not an option, as --session
  // takes its arguments by place.
  const struct {
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {{"--task"}, "--task takes a number."},
      {{"--task", "x"}, "Bad task number: x"},
      {{"--task", "1", "2"}, "Unknown argument: 2"},
      {{"--task", "1", "--task", "2"}, "--task is given twice."},
      {{"--history"}, "--history takes a file name."},
      {{"--history", " "}, "--history takes a file name."},
      {{"--lists"}, "--lists takes list names separated by commas."},
      {{"--lists", ",,"}, "--lists takes list names separated by commas."},
      {{"--lists", "A.LST, ,B.LST"}, "Bad LIST:  "},
      {{"--lists", "A.LST", "--session", "2:5020/1", "10", "in"},
       "Unknown argument: --session"},
      {{"--session", "2:5020/1000", "10"},
       "--session takes ADDRESS SECONDS in|out."},
      {{"--session", "2:5020", "10", "in"}, "Bad ADDRESS: 2:5020"},
      {{"--session", "2:5020/1", "-1", "in"}, "Bad SECONDS: -1"},
      {{"--session", "2:5020/1", "10", "both"},
       "Bad direction: both (in or out)"},
      {{"1"}, "Unknown argument: 1"},
      {{"-v"}, "Unknown argument: -v"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files = Node();
    ToolResult r = RunTool(files, c.args);
    EXPECT_EQ(r.code, kCheckBadCommandLine) << c.complaint;
    // The parentheses make "\n" + kUsage a std::string first; c.complaint is a plain pointer, and
    // two of those cannot be added.
    EXPECT_EQ(r.console, c.complaint + ("\n" + kUsage));
  }
  for (const char* help : {"-h", "--help", "/?"}) {
    // An empty file system will do, since help is answered before any file is read.
    FakeFileSystem files;
    ToolResult r = RunTool(files, {help});
    EXPECT_EQ(r.code, kCheckClean) << help;
    EXPECT_EQ(r.console, kUsage) << help;
  }
}

TEST(CheckToolTest, TheNodeAsHoraxReadsIt) {
  FakeFileSystem files = Node();
  ToolResult r = RunTool(files, {});
  EXPECT_EQ(r.code, kCheckClean);
  // Compared as a whole, to pin the alignment: line and limit flush right, the rest flush left,
  // and no spaces after the last filled cell. The 3 under "rules" counts LIMITALL, LIMITIN and
  // GROUPOUT, which all write to the one list.
  EXPECT_EQ(r.console, R"(HORAX.CTL
line  setting  value
   1  ADDRESS  2:5020/1234.0
   -  SYSPATH  (none: the node directory)  default
   2  FLAG     LIMITS.FLG
   -  LOG      HORAX.LOG                   default

HORAX.LIM, masks completed from 2:5020/1234.0
line  keyword   limit  time   counter  list      prefix  accounts  masks
   1  LIST                             OVER.LST
   2  LIMITALL   3600  1h00m  total    OVER.LST          every     ALL
   3  LIMITIN     600  0h10m  in/out   OVER.LST                    2:5020/1000.0
   4  PREFIX                                     "HOLD"
   5  GROUPOUT   3600  1h00m  sum out  OVER.LST  "HOLD"            2:5030/*.*

Files
file       holds       line  rules  now
HORAX.DAT  totals                   1 address
OVER.LST   plain list     1      3  not there yet

Findings
HORAX.LIM:3: note: LIMITIN compares the counter of the direction of the session just ended: after an inbound session the inbound time, after an outbound one the outbound time
0 errors, 0 warnings, 1 note
)");
}

TEST(CheckToolTest, ExitCodeOfTheGravestFinding) {
  // In the third case "1h" is no number, which is a warning. The fourth keeps it and names a list
  // in a directory that isn't there, an error, so the code must rise from 1 to 2.
  const struct {
    std::string rules;
    int code;
  } cases[] = {
      {Dos({"LIST HORAX.LST", "GROUPALL ALL 1"}), kCheckClean},
      {Dos({"LIST HORAX.LST", "GROUPALL ALL 1", "LIMITIN ALL 1"}),
       kCheckClean},  // a note
      {Dos({"LIST HORAX.LST", "GROUPALL ALL 1h"}), kCheckWarnings},
      {Dos({"LIST SUB\\X.LST", "GROUPALL ALL 1h"}), kCheckErrors},
  };
  for (const auto& c : cases) {
    FakeFileSystem files = Node();
    // Replaces only the rules; HORAX.CTL and HORAX.DAT of Node stay, so the code depends on the
    // rules alone.
    files.SetFile("HORAX.LIM", c.rules);
    EXPECT_EQ(RunTool(files, {}).code, c.code) << c.rules;
  }
  // The task as horax takes it: the low 8 bits of $101.
  FakeFileSystem files = Node();
  // $101 is 257, and 257 & 0xFF is 1, so the history file looked for is T-HIST.$01, which Node
  // doesn't have.
  ToolResult r = RunTool(files, {"--task", "$101"});
  EXPECT_EQ(r.code, kCheckErrors);
  // The line end in front pins the finding to the start of a line, and the missing number shows
  // that it is about the whole file.
  EXPECT_NE(r.console.find("\nT-HIST.$01: error: does not exist: horax 1 "
                           "ends with exit code 1"),
            std::string::npos)
      << r.console;
}

// The files a mailer writes and enforces, given in any order.
TEST(CheckToolTest, WhatAMailerWritesAndEnforces) {
  FakeFileSystem files = Node();
  // A name in small letters must match OVER.LST, the empty name between the commas must be
  // skipped, and the history file is the very one task 1 reads. The code is still 2, so the two
  // searches that follow make sure that neither option is the cause.
  ToolResult r = RunTool(files, {"--lists", "over.lst,,OVER.LST", "--history",
                                 "T-HIST.$01", "--task", "1"});
  EXPECT_EQ(r.code, kCheckErrors) << r.console;  // no T-HIST.$01 yet
  EXPECT_EQ(r.console.find(": error: no LIST"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("the mailer writes"), std::string::npos)
      << r.console;
  // Without --task the mailer's file is held against that of task 1, but the history file itself
  // is not checked: the three errors are the two lists and the wrong path, with none for a missing
  // T-HIST.$01. The note is the one LIMITIN gives on this node.
  r = RunTool(files, {"--history", "HIST\\T-HIST.$01", "--lists",
                      "BAN.LST,OVER.LST,HORAX.LST"});
  EXPECT_EQ(r.code, kCheckErrors);
  EXPECT_NE(
      r.console.find(
          "\nBAN.LST: error: no LIST or !LIST line of HORAX.LIM names this "
          "list: horax-gate does not read it, refuses nobody by it and ends "
          "with exit code 2 at every login\nHORAX.LST: error: no LIST or "
          "!LIST line of HORAX.LIM names this list: horax-gate does not read "
          "it, refuses nobody by it and ends with exit code 2 at every "
          "login\nHIST\\T-HIST.$01: error: the mailer writes its sessions "
          "here, but horax 1 reads T-HIST.$01 (SYSPATH of HORAX.CTL): no "
          "session written here is accounted, and every run of horax 1 "
          "accounts what T-HIST.$01 holds instead\n3 errors, 0 warnings, 1 "
          "note\n"),
      std::string::npos)
      << r.console;
}

TEST(CheckToolTest, DryRun) {
  FakeFileSystem files = Node();
  ToolResult r = RunTool(files, {"--session", "2:5020/1000", "3100", "in"});
  EXPECT_EQ(r.code, kCheckClean);
  // 3100 seconds inbound raise time in from 500 to 3600 and the total from 600 to 3700. LIMITALL
  // fires as 3700 is over 3600, LIMITIN as 3600 is over 600; GROUPOUT sums 2:5030, which has no
  // record, and stays at 0. Two rules fire for the same list, yet it gains one line. Only LIMITALL
  // accounts the session.
  EXPECT_EQ(
      r.console,
      R"(Dry run: inbound session of 3100 seconds with 2:5020/1000.0; no file is changed

2:5020/1000.0  time in  time out  total
before             500       100    600
after             3600       100   3700

line  rule      selects  counter  value  limit  fires  list      accounts
   2  LIMITALL  yes      total     3700   3600  yes    OVER.LST  here
   3  LIMITIN   yes      in        3600    600  yes    OVER.LST
   5  GROUPOUT  group    out          0   3600  no     OVER.LST

Lines added
OVER.LST  " 2:5020/1000.0"  new file
flag file LIMITS.FLG: made
horax would end with exit code 0
)");
  // The report speaks of a new list and a flag file, but neither may exist afterwards.
  EXPECT_EQ(files.FileNames(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LIM"}));

  // A run that would end with an error.
  files.SetFile("HORAX.LIM", Dos({"LIST NO\\OVER.LST", "LIMITALL ALL 0"}));
  // "OUT" in capitals is taken as a direction too. The list lies in a directory that doesn't
  // exist, so the run would end with 1, which the tool turns into its own 2.
  r = RunTool(files, {"--session", "1:2/3.4", "5", "OUT"});
  EXPECT_EQ(r.code, kCheckErrors);
  EXPECT_NE(r.console.find("\nno line is added to a list\nflag file "
                           "LIMITS.FLG: left alone, no entry is added\nhorax "
                           "would end with exit code 1, showing:\n  Error "
                           "opening NO\\OVER.LST\n"),
            std::string::npos)
      << r.console;
}

TEST(CheckToolTest, ColoursOnlyThroughTheConsole) {
  FakeFileSystem files = Node();
  ColourConsole console;
  FixedClock clock;
  EXPECT_EQ(RunCheckTool({}, Platform{files, console, clock}), kCheckClean);
  const std::string& text = console.text();
  // The first 17 characters are the mark for white (4), the title (9), the mark for light grey (3)
  // and the line end (1): the colour must be back before the line ends.
  EXPECT_EQ(text.substr(0, 17), "<15>HORAX.CTL<7>\n");
  // Only the word "note" stands between the marks, so place and text keep the normal colour.
  EXPECT_NE(text.find("\nHORAX.LIM:3: <11>note<7>: LIMITIN compares"),
            std::string::npos)
      << text;
}

TEST(CheckToolTest, WaitsForTheNodeLockLikeHorax) {
  FakeFileSystem files = Node();
  files.set_lock_held_elsewhere(true);
  RecordingConsole console;
  FixedClock clock;
  EXPECT_EQ(RunCheckTool({}, Platform{files, console, clock}), kCheckErrors);
  EXPECT_EQ(console.text(),
            "Another HORAX run holds the node directory; gave up after 60 "
            "seconds.\n");
  // The wait is measured on the test's clock, which must have moved on by the full 60 seconds
  // before the tool gave up.
  EXPECT_GE(clock.millis(), 60000);
}

// A console that notes, at each line, whether the node lock is held.
class LockWatchingConsole : public Console {
 public:
  // Keeps a reference to the file system to ask it for the lock at each write, so that must
  // outlive the console.
  explicit LockWatchingConsole(const FakeFileSystem& files) : files_(files) {}
  DosError Clear() override { return kOk; }
  DosError SetColour(int) override { return kOk; }
  DosError Write(std::string_view) override { return Note(); }
  DosError WriteLine(std::string_view) override { return Note(); }
  int lines_under_lock() const { return lines_under_lock_; }
  int lines() const { return lines_; }

 private:
  // Counts calls, not lines of text: a finding printed in parts counts several times. That is
  // enough here, as the test asks only for more than 10 calls and for none under the lock.
  DosError Note() {
    ++lines_;
    if (files_.node_locked()) ++lines_under_lock_;
    return kOk;
  }
  const FakeFileSystem& files_;
  int lines_ = 0;
  int lines_under_lock_ = 0;
};

// The files are read under the node lock, and it is given back before the
// first line: a pager left open keeps no run of horax waiting.
TEST(CheckToolTest, PrintsNothingWhileItHoldsTheNodeLock) {
  // The three ways to a report: a plain check, a check with a history file and a dry run, which
  // unlocks in a branch of its own.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--task", "1"},
        std::vector<std::string>{"--session", "2:5020/1000", "3100", "in"}}) {
    FakeFileSystem files = Node();
    LockWatchingConsole console(files);
    FixedClock clock;
    // The exit code is left aside; with --task 1 it would be an error, as Node has no history
    // file.
    RunCheckTool(args, Platform{files, console, clock});
    // Without this a tool that printed nothing would pass the test below, as it would have no
    // calls under the lock either.
    EXPECT_GT(console.lines(), 10) << args.size();
    EXPECT_EQ(console.lines_under_lock(), 0) << args.size();
  }
}

// Nothing of a node file reaches the terminal raw: an escape sequence in a
// name is shown as text, in the tables, the findings and the dry run alike.
TEST(CheckToolTest, ControlCharactersOfNodeFilesAreShownEscaped) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{},
        std::vector<std::string>{"--session", "2:5020/1000", "3100", "in"}}) {
    FakeFileSystem files = Node();
    // The hexadecimal escape ends at the dot, which is no hex digit, so the name holds the single
    // byte 0x07.
    files.SetFile("HORAX.CTL",
                  Dos({"ADDRESS 2:5020/1234.0", "FLAG F\x07.FLG"}));
    // One sequence would clear the screen and the other set the window title if a terminal got
    // them raw. The limit of 0 makes the rule fire, so the list name also reaches the lines the
    // dry run adds.
    files.SetFile("HORAX.LIM", Dos({"LIST A\x1b[2JB.LST", "LIMITALL ALL 0",
                                    "PREFIX \x1b]0;x\x07"}));
    ToolResult r = RunTool(files, args);
    for (char c : r.console) {
      // The line end is the only control character allowed, so a raw tab or CR fails too. The cast
      // keeps bytes from 0x80 up from counting as negative.
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20)
          << static_cast<int>(c) << " in\n"
          << r.console;
    }
    // The doubled backslash is C++ spelling: the console shows the four characters \x1b in place
    // of the one byte.
    EXPECT_NE(r.console.find("A\\x1b[2JB.LST"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("F\\x07.FLG"), std::string::npos) << r.console;
  }
}

}  // namespace
}  // namespace horax
