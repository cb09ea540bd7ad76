/*
 * Runs the whole usage tool on a node held in memory and compares its exit code and console text,
 * mostly to the character. Each test takes its files from Node(), changes them or wraps them in a
 * file system that fails at a chosen operation, and hands them to RunTool(). The console that
 * RunTool() supplies asks the fake file system at each write whether the node lock is held, so
 * every run also checks that nothing was printed under it. Afterwards the tests look into the fake
 * for what the run left behind: open temporaries, the page, the node's own files.
 */
#include "usage/usage_tool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"
#include "support/tool_run.h"
#include "usage/tsv_view.h"

namespace horax {
namespace {

// A console that notes whether anything was written while the node lock
// was held, and may show colours as "<colour>".
class WatchingConsole : public RecordingConsole {
 public:
  WatchingConsole(const FakeFileSystem& files, bool colours)
      : files_(files), colours_(colours) {}
  // The tag goes through Write(), so it lands in the recorded text in its place and is subject to
  // the lock check as well. Without colours the call succeeds and leaves no trace.
  DosError SetColour(int colour) override {
    if (!colours_) return kOk;
    std::string tag(1, '<');
    tag += std::to_string(colour);
    tag += '>';
    return Write(tag);
  }
  DosError Write(std::string_view text) override {
    // Once set, the flag stays set: a later write without the lock must not hide an earlier one
    // under it.
    written_under_lock_ = written_under_lock_ || files_.node_locked();
    return RecordingConsole::Write(text);
  }
  DosError WriteLine(std::string_view text) override {
    // Checked here too, so that the result does not depend on whether the base class sends its
    // lines through Write().
    written_under_lock_ = written_under_lock_ || files_.node_locked();
    return RecordingConsole::WriteLine(text);
  }
  bool ShowsColours() const override { return colours_; }
  bool written_under_lock() const { return written_under_lock_; }

 private:
  const FakeFileSystem& files_;
  bool colours_;
  bool written_under_lock_ = false;
};

// `files` lets the tool work through a faulty wrapper, while the lock is still watched on `fake`,
// which must therefore be the file system that the wrapper was built on. `fail_writes` is the
// error the console's writes return.
ToolResult RunTool(FakeFileSystem& fake, const std::vector<std::string>& args,
               FileSystem* files = nullptr, bool colours = false,
               DosError fail_writes = kOk) {
  WatchingConsole console(fake, colours);
  console.set_fail_writes(fail_writes);
  FixedClock clock;
  clock.set_now({2026, 1, 31, 23, 59, 0});
  const int code = RunToolChecked(
      RunUsageTool, fake,
      Platform{files != nullptr ? *files : fake, console, clock}, args);
  // Stands in the helper so that each test checks it, also those whose run fails.
  EXPECT_FALSE(console.written_under_lock());
  return {code, console.text()};
}

// The example node after a few sessions.
FakeFileSystem Node() {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG"}));
  // The tests quote these line numbers: LIMITALL is 2, LIMITIN 3, GROUPOUT 5. The bare 1000 is
  // completed from the own address to 2:5020/1000.0, and $E10 is 3600 in hexadecimal. PREFIX
  // stands below the first two rules, so only the group's entry carries HOLD.
  files.SetFile("HORAX.LIM",
                Dos({"LIST OVER.LST", "LIMITALL ALL 3600", "LIMITIN 1000 600",
                     "PREFIX HOLD", "GROUPOUT 2:5030/*.* $E10"}));
  // Each record gives inbound, outbound and total time, and the total is the sum of the other two,
  // as in 550 + 50 = 600; otherwise a finding would be added to the output.
  files.SetFile("HORAX.DAT", TotalsBytes({{{2, 5020, 1000, 0}, 550, 50, 600},
                                          {{2, 5030, 1, 0}, 0, 3700, 3700},
                                          {{2, 5030, 2, 0}, 0, 20, 20}}));
  // Holds the entry of LIMITALL for 2:5030/1.0 and the group's entry with its prefix, so exactly
  // these two show as listed.
  files.SetFile("OVER.LST", Dos({" 2:5030/1.0", "HOLD  2:5030/*.*"}));
  return files;
}

TEST(UsageToolTest, BadCommandLinesShowTheUsage) {
  // Both orders of --tsv and --html are tried because the second one met is refused. A name of two
  // blanks is empty once normalized, and 80 characters are one more than a name may have. An -h
  // that follows an address is no request for help but an unknown option.
  const struct {
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {{"--tsv", "--html", "x.htm"}, "--tsv and --html go one at a time."},
      {{"--html", "x.htm", "--tsv"}, "--tsv and --html go one at a time."},
      {{"--html"}, "--html takes a FILE."},
      {{"--html", "  "}, "--html takes a FILE."},
      {{"--bogus"}, "Unknown option: --bogus"},
      {{"1000", "-h"}, "Unknown option: -h"},
      {{"--html", std::string(80, 'a')},
       "The FILE of --html may have at most 79 characters, as every name "
       "HORAX uses: "},
  };
  for (const auto& c : cases) {
    // A new node for each case, so that no run sees what another left.
    FakeFileSystem files = Node();
    ToolResult r = RunTool(files, c.args);
    EXPECT_EQ(r.code, kUsageBadCommandLine) << c.complaint;
    // Only the start is compared, since the complaint about the long name goes on with the name
    // itself.
    EXPECT_TRUE(r.console.starts_with(c.complaint)) << r.console;
    EXPECT_NE(r.console.find("\nUsage: horax-usage [--tsv | --html FILE] "
                             "[ADDRESS|MASK ...]\n"),
              std::string::npos)
        << r.console;
  }
  FakeFileSystem files = Node();
  ToolResult help = RunTool(files, {"--help"});
  EXPECT_EQ(help.code, kUsageShown);
  EXPECT_TRUE(help.console.starts_with("Usage: horax-usage")) << help.console;
}

TEST(UsageToolTest, TextViewWithColoursWhereTheConsoleShowsThem) {
  FakeFileSystem files = Node();
  ToolResult r = RunTool(files, {}, nullptr, true);
  EXPECT_EQ(r.code, kUsageShown);
  // Addresses are ordered by their least time left: -100 (3600 - 3700), then 50 (600 - 550,
  // although the same address has 3000 left under LIMITALL), then 3580. The h:mm column drops the
  // seconds: 3580 is 59 minutes 40 seconds and shows as 0:59, and 50 as 0:00. The group's sum is
  // 3700 + 20 = 3720, 120 over its limit.
  EXPECT_EQ(
      r.console,
      "<15>Time left at 2:5020/1234.0, least first<7>\n"
      "left: the seconds a counter may still grow before its rule fires; "
      "below 0\n"
      "the next session fires it. in, out: after an inbound, an outbound "
      "session.\n"
      "\n"
      "address        line  rule      counter  value  limit  left   h:mm  "
      "list      listed\n"
      "2:5030/1.0        2  LIMITALL  total     3700   3600  <12>-100  "
      "-0:01<7>  OVER.LST  yes\n"
      "2:5020/1000.0     2  LIMITALL  total      600   3600  3000   0:50  "
      "OVER.LST  no\n"
      "                  3  LIMITIN   in         550    600  <14>  50   "
      "0:00<7>  OVER.LST  no\n"
      "                  3  LIMITIN   out         50    600   550   0:09  "
      "OVER.LST  no\n"
      "2:5030/2.0        2  LIMITALL  total       20   3600  3580   0:59  "
      "OVER.LST  no\n"
      "\n"
      "<15>Groups<7>\n"
      "line  rule      masks       counter   sum  limit  left   h:mm  list  "
      "    listed  members\n"
      "<12>   5  GROUPOUT  2:5030/*.*  sum out  3720   3600  -120  -0:02  "
      "OVER.LST  yes           2<7>\n"
      "      2:5030/1.0 3700, 2:5030/2.0 20\n");
}

TEST(UsageToolTest, NothingIsPrintedUnderTheLockInAnyForm) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--tsv"}, {"--html", "USAGE.HTM"}}) {
    FakeFileSystem files = Node();
    // The lock itself is checked inside RunTool().
    ToolResult r = RunTool(files, args);
    EXPECT_EQ(r.code, kUsageShown) << r.console;
    // HORAX.DAT is read from a copy in a temporary file, gone at the end.
    EXPECT_EQ(files.temporaries_made(), 1);
    // Shows that the tool dropped its snapshot before it returned.
    EXPECT_EQ(files.temporaries_open(), 0);
  }
}

TEST(UsageToolTest, TabSeparatedLines) {
  FakeFileSystem files = Node();
  // Three bytes after three records of 20 make 63, so the tail is no whole record. This warning is
  // what raises the exit code to 1; the note about 2:5021/7.0 alone would leave it at 0.
  files.SetFile("HORAX.DAT", files.GetFile("HORAX.DAT") + std::string(3, '\0'));
  ToolResult r = RunTool(files, {"--tsv", "2:5030/*", "2:5021/7"});
  EXPECT_EQ(r.code, kUsageWarnings);
  // Nine tabs, with the one before and the one after them, leave ten columns empty, so a finding's
  // text falls in the thirteenth and last column.
  const std::string empty9 = "\t\t\t\t\t\t\t\t\t";
  // A member line repeats the group's sum and limit and adds the address's own share in the column
  // before the last: 3700 and 20 make 3720. The address without a record still gets a line for
  // LIMITALL with the full 3600 left, but 2:5020/1000.0 is missing because no argument selects it.
  EXPECT_EQ(
      r.console,
      std::string(kTsvHeader) + "\n" + "warning\tHORAX.DAT\t" + empty9 +
          "\tits last 3 bytes are no whole record (a record has 20): HORAX "
          "passes them over, and its next new address is written over them\n"
          "group\t2:5030/*.*\t5\tGROUPOUT\tout\tsum "
          "out\t3720\t3600\t-120\tOVER.LST\tyes\t\t\n"
          "address\t2:5030/"
          "1.0\t2\tLIMITALL\tany\ttotal\t3700\t3600\t-100\tOVER."
          "LST\tyes\t\t\n"
          "member\t2:5030/1.0\t5\tGROUPOUT\tout\tsum "
          "out\t3720\t3600\t-120\tOVER.LST\tyes\t3700\t\n"
          "address\t2:5030/2.0\t2\tLIMITALL\tany\ttotal\t20\t3600\t3580\tOVER."
          "LST\tno\t\t\n"
          "member\t2:5030/2.0\t5\tGROUPOUT\tout\tsum "
          "out\t3720\t3600\t-120\tOVER.LST\tyes\t20\t\n"
          "note\t2:5021/7.0\t" +
          empty9 +
          "\tno record in HORAX.DAT yet: its counters are 0\n"
          "address\t2:5021/7.0\t2\tLIMITALL\tany\ttotal\t0\t3600\t3600\tOVER."
          "LST\tno\t\t\n");
}

TEST(UsageToolTest, TabSeparatedLinesWithoutATemporaryFileAreTheSame) {
  FakeFileSystem files = Node();
  ToolResult with = RunTool(files, {"--tsv"});
  FaultyFileSystem faulty(files);
  // The copy fails here at its opening, and below while it is being written. Either way the output
  // must match the run that had its copy, and in this first case the exit code shows that no
  // warning is added.
  faulty.FailOn(FileOp::kOpenTemporary, kTemporaryFileName, kPathNotFound);
  ToolResult without = RunTool(files, {"--tsv"}, &faulty);
  EXPECT_EQ(without.code, kUsageShown);
  EXPECT_EQ(without.console, with.console);
  FaultyFileSystem full(files);
  full.FailOn(FileOp::kWrite, kTemporaryFileName, kDiskFull);
  ToolResult no_room = RunTool(files, {"--tsv"}, &full);
  EXPECT_EQ(no_room.console, with.console);
  // In the second case the temporary was opened before the write failed, so it has to be closed on
  // that path too.
  EXPECT_EQ(files.temporaries_open(), 0);
}

TEST(UsageToolTest, AnOutputThatFailsEndsTheToolWithTwo) {
  FakeFileSystem files = Node();
  EXPECT_EQ(RunTool(files, {"--tsv"}, nullptr, false, kDiskFull).code,
            kUsageFailed);
  // The text form returns its error by another path than --tsv, so both are run.
  EXPECT_EQ(RunTool(files, {}, nullptr, false, kDiskFull).code, kUsageFailed);
}

TEST(UsageToolTest, ANodeLockHeldElsewhereEndsTheToolWithTwo) {
  FakeFileSystem files = Node();
  files.set_lock_held_elsewhere(true);
  ToolResult r = RunTool(files, {"--tsv"});
  EXPECT_EQ(r.code, kUsageFailed);
  EXPECT_EQ(r.console,
            "Another HORAX run holds the node directory; gave up after 60 "
            "seconds.\n");
  // The tool gave up before it read the node, so no copy of HORAX.DAT was begun.
  EXPECT_EQ(files.temporaries_made(), 0);
}

TEST(UsageToolTest, ThePageIsWrittenWholeOrNotAtAll) {
  // The node's files and the page, and nothing else (no temporary).
  std::vector<std::string> with_page = Node().FileNames();
  // The expected names come from a fresh node, and both sides are sorted, so the order in which
  // the fake lists its files does not matter.
  with_page.push_back("USAGE.HTM");
  std::sort(with_page.begin(), with_page.end());
  auto names = [](const FakeFileSystem& f) {
    std::vector<std::string> n = f.FileNames();
    std::sort(n.begin(), n.end());
    return n;
  };
  FakeFileSystem files = Node();
  // Known old content tells a page left alone from one that was cut short or emptied.
  files.SetFile("USAGE.HTM", "old page");
  FaultyFileSystem faulty(files);
  // Fails the last step, when the new page is already complete in its temporary.
  faulty.FailOn(FileOp::kRename, "USAGE.HTM", kAccessDenied);
  ToolResult failed = RunTool(files, {"--html", "USAGE.HTM"}, &faulty);
  EXPECT_EQ(failed.code, kUsageFailed);
  EXPECT_EQ(failed.console,
            "The page cannot be written to USAGE.HTM: Permission denied.\n");
  // The old page stays until the new one takes its place in one step; the
  // temporary goes.
  EXPECT_EQ(names(files), with_page);
  EXPECT_EQ(files.GetFile("USAGE.HTM"), "old page");

  ToolResult written = RunTool(files, {"--html", "USAGE.HTM"});
  EXPECT_EQ(written.code, kUsageShown);
  EXPECT_EQ(written.console, "Page written to USAGE.HTM.\n");
  EXPECT_TRUE(files.GetFile("USAGE.HTM").starts_with("<!DOCTYPE html>"));
  // The same names as after the failure: the new page replaced the old one and left no second
  // file.
  EXPECT_EQ(names(files), with_page);

  // Refused however the name is spelt: the file it opens counts.
  for (const char* name :
       {"horax.dat", "OVER.LST", "HORAX.LOG", "LIMITS.FLG", "HORAX.LIM",
        "./horax.dat", "./over.lst", "HORAX.LCK", " horax.ctl "}) {
    // OVER.LST and LIMITS.FLG belong to the node only because HORAX.LIM and HORAX.CTL name them.
    // HORAX.LOG is refused although Node() makes no such file. The message repeats the name as
    // typed, down to the blanks around horax.ctl.
    ToolResult refused = RunTool(files, {"--html", name});
    EXPECT_EQ(refused.code, kUsageFailed) << name;
    EXPECT_EQ(refused.console, "The page is not written to " +
                                   std::string(name) +
                                   ", which is a file of the node: name "
                                   "another file.\n");
  }
  // The refusal has to come before anything is written, so the list still holds what Node() gave
  // it.
  EXPECT_EQ(files.GetFile("OVER.LST"), Node().GetFile("OVER.LST"));
}

}  // namespace
}  // namespace horax
