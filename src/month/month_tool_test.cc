/*
 * Runs horax-month through RunMonthTool on a node held in memory, with a clock the tests set, and
 * checks the command line, the choice of month, the exit codes and the exact words for the
 * operator. The fixture is a node whose January is due to be closed; the tests mostly copy it,
 * change one thing or put a failing file layer around the copy, run the tool and look at the
 * console and the files left. HORAX.DAT and OVER.LST are the evidence: RESET deletes both, so
 * finding them in place shows that nothing was reset.
 */
#include "month/month_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// One record, 2:5020/1000.0 with 600 in, 0 out and 600 in total. Tests compare HORAX.DAT with
// these bytes to show that a run left it untouched.
const std::string kMonthTotals = TotalsBytes({{{2, 5020, 1000, 0}, 600, 0, 600}});

class MonthToolTest : public ::testing::Test {
 protected:
  // The last RESET in the log is of 1 January and the clock stands at 00:05 on 1 February, so
  // --due finds this node due. A test that wants it not due has to change the log or the clock.
  MonthToolTest() {
    clock_.set_now({2026, 2, 1, 0, 5, 0});
    fake_.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234"}));
    fake_.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 100"}));
    fake_.SetFile("HORAX.DAT", kMonthTotals);
    fake_.SetFile("OVER.LST", Dos({" 2:5020/1000.0"}));
    fake_.SetFile("HORAX.LOG", Dos({"01/01/2026 00:05:00 Reseting limits...",
                                    "20/01/2026 10:00:00 --- HORAX started"}));
  }

  // Clears the console first, so that its text is that of the last run only. The file layer is a
  // parameter so that a test can pass a copy of fake_ or a FaultyFileSystem around one.
  int Run(FileSystem& files, const std::vector<std::string>& args) {
    console_.clear();
    return RunMonthTool(args, Platform{files, console_, clock_});
  }

  FakeFileSystem fake_;
  RecordingConsole console_;
  // Shared by all runs of one test and not copied with the files: a table that needs another time
  // sets it for each row.
  FixedClock clock_;
};

TEST_F(MonthToolTest, ArgumentsAreReadStrictly) {
  // The rows cover options before and after the directory, a missing or malformed month, a wrong
  // letter case, a second directory and an empty one.
  const struct {
    std::vector<std::string> args;
    const char* complaint;  // nullptr: accepted
    bool due, named;
    // For a refused line this is what MonthNodeDirectory falls back to: {"A", "B"} gives ".", not
    // the "A" read before the complaint.
    const char* directory;
  } cases[] = {
      {{}, nullptr, false, false, "."},
      {{"--due"}, nullptr, true, false, "."},
      {{"/var/lib/ftn/horax", "--due"},
       nullptr,
       true,
       false,
       "/var/lib/ftn/horax"},
      {{"--month", "2026-01", "--due", "NODE"}, nullptr, true, true, "NODE"},
      {{"--month"}, "--month wants a month: YYYY-MM.", false, false, "."},
      {{"--month", "2026-1"},
       "Bad month for --month: 2026-1 (YYYY-MM, e.g. 2026-01).",
       false,
       false,
       "."},
      {{"--month", "--due"},
       "Bad month for --month: --due (YYYY-MM, e.g. 2026-01).",
       false,
       false,
       "."},
      {{"-d"}, "Unknown option: -d", false, false, "."},
      {{"--DUE"}, "Unknown option: --DUE", false, false, "."},
      {{"A", "B"}, "One DIRECTORY only: B", false, false, "."},
      {{""}, "An empty DIRECTORY.", false, false, "."},
  };
  for (const auto& c : cases) {
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    MonthArguments arguments;
    std::string complaint;
    const bool read = ParseMonthArguments(c.args, &arguments, &complaint);
    // Checked for accepted and refused rows alike, since main() asks for the directory before
    // anything has judged the arguments.
    EXPECT_EQ(MonthNodeDirectory(c.args), c.directory) << what;
    if (c.complaint == nullptr) {
      EXPECT_TRUE(read) << what << ": " << complaint;
      EXPECT_EQ(arguments.due, c.due) << what;
      EXPECT_EQ(arguments.named, c.named) << what;
      EXPECT_EQ(arguments.directory, c.directory) << what;
      continue;
    }
    EXPECT_FALSE(read) << what;
    EXPECT_EQ(complaint, c.complaint) << what;
    FakeFileSystem fake = fake_;
    EXPECT_EQ(Run(fake, c.args), kMonthBadCommandLine) << what;
    // The complaint must be the whole first line; the usage text follows it.
    EXPECT_EQ(console_.text().substr(0, console_.text().find('\n')),
              c.complaint)
        << what;
    EXPECT_NE(console_.text().find("\nUsage: horax-month"), std::string::npos);
    EXPECT_EQ(fake.GetFile("HORAX.DAT"), kMonthTotals) << what;
  }
  FakeFileSystem fake = fake_;
  EXPECT_EQ(Run(fake, {"--help"}), kMonthDone);
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // this line.
  EXPECT_EQ(
      console_.text().rfind("Usage: horax-month [--due] [--month YYYY-MM] "
                            "[DIRECTORY]\n",
                            0),
      0u);
  EXPECT_EQ(fake.GetFile("HORAX.DAT"), kMonthTotals);
}

// Which month is closed, and when --due closes one: the period began (the
// log's last RESET, or its first line) before the current month. A close
// by hand in the middle of a month does not stop the next one.
TEST_F(MonthToolTest, TheMonthAndWhetherItIsDue) {
  // Its last RESET, on 15 January, is still before February, so a run on 1 February is due in
  // spite of the close by hand.
  const std::string by_hand = Dos({"01/01/2026 00:05:00 Reseting limits...",
                                   "15/01/2026 14:00:00 Reseting limits...",
                                   "20/01/2026 10:00:00 --- HORAX started"});
  // The RESET of a close on 1 February itself: the period began in the current month, so an hour
  // later nothing is due.
  const std::string closed = Dos({"01/02/2026 00:05:00 Reseting limits..."});
  const struct {
    const char* what;
    DateTime now;
    std::vector<std::string> args;
    // An empty string leaves the fixture's log in place, with its RESET of 1 January.
    const char* log;  // nullptr: no log
    // False removes HORAX.DAT. Without a log as well there is no month to close; with a log that
    // shows an older period the month is closed without a report.
    bool totals;
    const char* report;  // the report kept, "" when none, nullptr: not closed
  } cases[] = {
      {"00:05 on the first",
       {2026, 2, 1, 0, 5, 0},
       {},
       "",
       true,
       "stat-2026-01.sta"},
      {"by hand mid-month",
       {2026, 1, 15, 14, 0, 0},
       {},
       "",
       true,
       "stat-2026-01.sta"},
      {"named",
       {2026, 1, 15, 14, 0, 0},
       {"--month", "2025-12"},
       "",
       true,
       "stat-2025-12.sta"},
      {"due on the first",
       {2026, 2, 1, 0, 5, 0},
       {"--due"},
       "",
       true,
       "stat-2026-01.sta"},
      {"due after a close by hand",
       {2026, 2, 1, 0, 5, 0},
       {"--due"},
       by_hand.c_str(),
       true,
       "stat-2026-01.sta"},
      {"due two days late",
       {2026, 2, 3, 9, 0, 0},
       {"--due"},
       "",
       true,
       "stat-2026-01.sta"},
      {"due and named",
       {2026, 2, 3, 9, 0, 0},
       {"--due", "--month", "2026-02"},
       "",
       true,
       "stat-2026-02.sta"},
      {"not due an hour later",
       {2026, 2, 1, 1, 5, 0},
       {"--due"},
       closed.c_str(),
       true,
       nullptr},
      {"not due mid-month",
       {2026, 1, 20, 12, 0, 0},
       {"--due"},
       "",
       true,
       nullptr},
      {"a log begun last month",
       {2026, 2, 1, 0, 5, 0},
       {"--due"},
       "20/01/2026 09:00:00 --- HORAX started\r\n",
       true,
       "stat-2026-01.sta"},
      {"no log, no session",
       {2026, 2, 1, 0, 5, 0},
       {"--due"},
       nullptr,
       false,
       nullptr},
      {"no session, but a log",
       {2026, 2, 1, 0, 5, 0},
       {"--due"},
       "",
       false,
       ""},
  };
  for (const auto& c : cases) {
    FakeFileSystem fake = fake_;
    if (c.log == nullptr) {
      ASSERT_EQ(fake.Erase("HORAX.LOG"), kOk);
    } else if (*c.log != '\0') {
      fake.SetFile("HORAX.LOG", c.log);
    }
    if (!c.totals) {
      ASSERT_EQ(fake.Erase("HORAX.DAT"), kOk);
    }
    clock_.set_now(c.now);
    // A run that is not due also exits with 0, so the code cannot tell the two outcomes apart; the
    // console and OVER.LST do that below.
    EXPECT_EQ(Run(fake, c.args), kMonthDone) << c.what;
    // Not due means not a word on the console and no list deleted.
    if (c.report == nullptr) {
      EXPECT_EQ(console_.text(), "") << c.what;
      EXPECT_EQ(fake.HasFile("OVER.LST"), true) << c.what;
      continue;
    }
    EXPECT_FALSE(fake.HasFile("OVER.LST")) << c.what;
    EXPECT_FALSE(fake.HasFile("HORAX.DAT")) << c.what;
    if (*c.report != '\0') {
      EXPECT_TRUE(fake.HasFile(c.report)) << c.what;
      // The report must be named right after the first ": ". In "Month 2026-01 closed: report kept
      // as ..." the colon is at 20, and both sides give 22. If both texts were missing, npos + 2
      // would wrap to 1 and still differ from npos.
      EXPECT_EQ(console_.text().find(std::string("report kept as ") + c.report),
                console_.text().find(": ") + 2)
          << c.what << ": " << console_.text();
    } else {
      EXPECT_NE(console_.text().find("no HORAX.DAT to report"),
                std::string::npos)
          << c.what;
    }
  }
}

// One line for the operator and one exit code per kind of failure; the
// files as the step before it left them.
TEST_F(MonthToolTest, EveryFailureSaysWhereAndWhy) {
  const struct {
    const char* what;
    FileOp op;
    // The name the failing call works on, which need not be the one in the message: a rename fails
    // on its new name, and the report is written as HORAX.ST$ but told as HORAX.STA.
    const char* name;
    DosError error;
    int code;
    // All that the console may hold, without the line end.
    const char* line;
  } cases[] = {
      {"the settings", FileOp::kOpen, "HORAX.CTL", kFileNotFound,
       kMonthNodeUnread,
       "HORAX.CTL cannot be read: No such file or directory. The month is "
       "not closed."},
      {"the log, for --due", FileOp::kOpen, "HORAX.LOG", kAccessDenied,
       kMonthNodeUnread,
       "The log HORAX.LOG cannot be read: Permission denied. The month is not "
       "closed."},
      {"STAT, reading", FileOp::kOpen, "HORAX.DAT", kAccessDenied,
       kMonthStatistics,
       "STAT failed: HORAX.DAT cannot be read: Permission denied. Nothing was "
       "reset: the month is not closed, HORAX.DAT is kept."},
      {"STAT, writing", FileOp::kWrite, "HORAX.ST$", kDiskFull,
       kMonthStatistics,
       "STAT failed: HORAX.STA cannot be written: No space left on device. "
       "Nothing was reset: the month is not closed, HORAX.DAT is kept."},
      {"keeping the report", FileOp::kRename, "stat-2026-01.sta", kAccessDenied,
       kMonthNotKept,
       "HORAX.STA cannot be kept as stat-2026-01.sta: Permission denied. "
       "Nothing was reset: the month is not closed, HORAX.DAT is kept."},
      {"keeping the log", FileOp::kRename, "log-2026-01.log", kAccessDenied,
       kMonthNotKept,
       "HORAX.LOG cannot be kept as log-2026-01.log: Permission denied. "
       "Nothing was reset: the month is not closed, HORAX.DAT is kept."},
      {"RESET", FileOp::kErase, "OVER.LST", kAccessDenied, kMonthReset,
       "RESET failed: OVER.LST cannot be deleted: Permission denied. Month "
       "2026-01 is kept (report kept as stat-2026-01.sta, log kept as "
       "log-2026-01.log) but not reset: run horax RESET in the node "
       "directory."},
  };
  for (const auto& c : cases) {
    FakeFileSystem fake = fake_;
    FaultyFileSystem faulty(fake);
    faulty.FailOn(c.op, c.name, c.error);
    // With --due the log is read before CloseMonth starts, so the fault on opening HORAX.LOG
    // strikes while the tool looks for the start of the period.
    EXPECT_EQ(Run(faulty, {"--due"}), c.code) << c.what;
    // Comparing the whole text also proves that horax's own lines of the steps do not reach the
    // operator.
    EXPECT_EQ(console_.text(), std::string(c.line) + "\n") << c.what;
    // Only a failed RESET leaves the report kept and may have deleted files. When the log cannot
    // be kept, the report has been given its old name back, so stat-2026-01.sta must be gone there
    // too.
    if (c.code != kMonthReset) {
      EXPECT_EQ(fake.GetFile("HORAX.DAT"), kMonthTotals) << c.what;
      EXPECT_TRUE(fake.HasFile("OVER.LST")) << c.what;
      EXPECT_FALSE(fake.HasFile("stat-2026-01.sta")) << c.what;
    }
    // The lock has to be free again after each kind of failure, or the next run would wait for it
    // in vain.
    EXPECT_FALSE(fake.node_locked()) << c.what;
  }
}

TEST_F(MonthToolTest, WhatStopsItBeforeAnythingIsRead) {
  // Root in another user's node directory is told as whom to run it.
  FakeFileSystem foreign = fake_;
  foreign.set_foreign_node_owner("ftn");
  // The directory in the arguments is not opened here, as the file layer is the fake one; it is
  // passed to see it repeated in the command the message suggests.
  EXPECT_EQ(Run(foreign, {"--due", "/var/lib/ftn/horax"}), kMonthForeignNode);
  EXPECT_EQ(console_.text(),
            "The node directory belongs to ftn: run this as ftn, not as root "
            "(runuser -u ftn -- horax-month --due /var/lib/ftn/horax); "
            "nothing was changed.\n");
  EXPECT_EQ(foreign.GetFile("HORAX.DAT"), kMonthTotals);
  EXPECT_TRUE(foreign.HasFile("OVER.LST"));

  // Another run that holds the lock for 60 seconds.
  FakeFileSystem busy = fake_;
  // The lock never comes free in this copy, so the run has to use up its whole wait.
  busy.set_lock_held_elsewhere(true);
  EXPECT_EQ(Run(busy, {}), kMonthLockBusy);
  EXPECT_EQ(console_.text(),
            "Another HORAX run holds the node directory; gave up after 60 "
            "seconds. The month is not closed.\n");
  // The wait is measured on the test's clock, which must have reached the 60 seconds the message
  // speaks of.
  EXPECT_GE(clock_.millis(), 60000);
  EXPECT_EQ(busy.GetFile("HORAX.DAT"), kMonthTotals);

  // A log that tells nothing of a period that has totals.
  FakeFileSystem untold = fake_;
  untold.SetFile("HORAX.LOG", "no dated line\r\n");
  // --due is what makes the run look for the start of the period; without it the same log would
  // not stop the close, as the message advises.
  EXPECT_EQ(Run(untold, {"--due"}), kMonthNodeUnread);
  EXPECT_EQ(console_.text(),
            "The log HORAX.LOG does not tell when this period began (it has no "
            "dated line), and HORAX.DAT holds its totals. The month is not "
            "closed. Close it once without --due: the new log then tells.\n");
  EXPECT_EQ(untold.GetFile("HORAX.DAT"), kMonthTotals);
}

}  // namespace
}  // namespace horax
