#include "month/month_close.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_console.h"
#include "runtime/event_log.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

constexpr YearMonth kJanuary{2026, 1};
const std::string kOldLog = Dos({"15/01/2026 10:00:00 --- HORAX started"});
const std::string kTotals = TotalsBytes(
    {{{2, 5020, 1000, 0}, 600, 0, 600}, {{2, 5030, 7, 0}, 0, 61, 61}});
constexpr const char* kReport =
    " HORAX Statistics for 01/02/2026, 00:05:00.\r\n"
    "\r\n"
    "|     Address      |  Time In  |  Time Out  |  Total Time  |\r\n"
    "|    2:5020/1000.0 |     10:00 |       0:00 |        10:00 |\r\n"
    "|       2:5030/7.0 |      0:00 |       1:01 |         1:01 |\r\n";

class MonthCloseTest : public ::testing::Test {
 protected:
  MonthCloseTest() {
    clock_.set_now({2026, 2, 1, 0, 5, 0});
    fake_.SetFile("HORAX.CTL", Dos({"LOG HORAX.LOG"}));
    fake_.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 100",
                                    "!LIST FREE.LST", "LIMITALL 1000 100"}));
    fake_.SetFile("HORAX.DAT", kTotals);
    fake_.SetFile("HORAX.LOG", kOldLog);
    fake_.SetFile("OVER.LST", Dos({" 2:5020/1000.0"}));
    fake_.SetFile("FREE.LST", Dos({"All", " !2:5020/1000.0"}));
  }

  MonthClosing Close(FileSystem& files, YearMonth month = kJanuary) {
    Settings settings;
    EXPECT_EQ(LoadSettings(files, &settings), kOk);
    RunContext run(Platform{files, horax_lines_, clock_});
    MonthClosing closing = CloseMonth(run, settings, month);
    run.log.Close();
    return closing;
  }

  // The log of a closed month: the start header of horax RESET, RESET's
  // lines, then the month's own.
  static std::string NewLog(std::string_view closed_line) {
    const std::string stamp = "01/02/2026 00:05:00 ";
    std::string log = "\r\n\r\n";
    for (std::string_view line :
         {"--- HORAX started", "HORAX.LST = HORAX.LST",
          "SysPath = ", "T-HIST.$* = T-HIST.$01", "Address = 2:5020/9999.0",
          "Log = HORAX.LOG", "Flag = ", "Reseting limits...",
          "File OVER.LST deleted.", "File FREE.LST deleted.",
          "File HORAX.DAT deleted."}) {
      log += stamp + std::string(line) + "\r\n";
    }
    return log + stamp + std::string(closed_line) + "\r\n";
  }

  FakeFileSystem fake_;
  MemoryConsole horax_lines_;
  FixedClock clock_;
};

TEST_F(MonthCloseTest, TheMonthIsReportedKeptAndReset) {
  MonthClosing closing = Close(fake_);
  EXPECT_EQ(closing.step, MonthStep::kClosed);
  EXPECT_EQ(closing.report, "stat-2026-01.sta");
  EXPECT_EQ(closing.log, "log-2026-01.log");
  EXPECT_EQ(fake_.GetFile("stat-2026-01.sta"), kReport);
  EXPECT_EQ(fake_.GetFile("log-2026-01.log"), kOldLog);
  const std::string line =
      "Month 2026-01 closed: report kept as stat-2026-01.sta, log kept as "
      "log-2026-01.log, limits reset.";
  EXPECT_EQ(MonthClosedLine(closing, kJanuary, Settings()), line);
  EXPECT_EQ(fake_.GetFile("HORAX.LOG"), NewLog(line));
  EXPECT_FALSE(fake_.HasFile("HORAX.DAT"));
  EXPECT_FALSE(fake_.HasFile("HORAX.STA"));
  EXPECT_FALSE(fake_.HasFile("OVER.LST"));
  EXPECT_EQ(fake_.GetFile("FREE.LST"), "All\r\n");
  EXPECT_EQ(fake_.open_files(), 0);
}

// A name that is taken is never written over and never stops the reset:
// the month gets the next copy number whose report and log names are both
// free.
TEST_F(MonthCloseTest, ANameThatIsTakenGivesTheNextCopy) {
  const struct {
    std::vector<const char*> taken;
    const char* report;
    const char* log;
  } cases[] = {
      {{"stat-2026-01.sta"}, "stat-2026-01-2.sta", "log-2026-01-2.log"},
      {{"log-2026-01.log"}, "stat-2026-01-2.sta", "log-2026-01-2.log"},
      {{"stat-2026-01.sta", "stat-2026-01-2.sta", "log-2026-01-3.log"},
       "stat-2026-01-4.sta",
       "log-2026-01-4.log"},
      {{"stat-2026-02.sta", "log-2025-01.log"},
       "stat-2026-01.sta",
       "log-2026-01.log"},
  };
  for (const auto& c : cases) {
    FakeFileSystem fake = fake_;
    for (const char* name : c.taken) fake.SetFile(name, name);
    MonthClosing closing = Close(fake);
    EXPECT_EQ(closing.step, MonthStep::kClosed) << c.report;
    EXPECT_EQ(closing.report, c.report);
    EXPECT_EQ(closing.log, c.log);
    EXPECT_EQ(fake.GetFile(c.report), kReport);
    EXPECT_EQ(fake.GetFile(c.log), kOldLog);
    for (const char* name : c.taken) EXPECT_EQ(fake.GetFile(name), name);
    EXPECT_FALSE(fake.HasFile("HORAX.DAT")) << c.report;
  }
}

// A month without a session has no HORAX.DAT and nothing to report; a node
// without a log has none to keep. Both are closed all the same, and the
// new log tells when the next period began.
TEST_F(MonthCloseTest, NothingToReportOrToKeep) {
  FakeFileSystem fake = fake_;
  fake.SetFile("HORAX.CTL", Dos({"LOG LOGS\\NODE.LOG"}));
  fake.AddDirectory("LOGS");
  EXPECT_EQ(fake.Erase("HORAX.DAT"), kOk);
  MonthClosing closing = Close(fake);
  EXPECT_EQ(closing.step, MonthStep::kClosed);
  EXPECT_EQ(closing.report, "");
  EXPECT_EQ(closing.log, "");
  Settings settings;
  settings.log_file = "LOGS\\NODE.LOG";
  EXPECT_EQ(MonthClosedLine(closing, kJanuary, settings),
            "Month 2026-01 closed: no HORAX.DAT to report, no log "
            "LOGS\\NODE.LOG to keep, limits reset.");
  EXPECT_EQ(fake.FileNames(),
            (std::vector<std::string>{"FREE.LST", "HORAX.CTL", "HORAX.LIM",
                                      "HORAX.LOG", "LOGS/NODE.LOG"}));
  EXPECT_EQ(FindPeriodStart(fake, "LOGS/NODE.LOG").stamp,
            LogPrefix(clock_.Now()).substr(0, kLogStampSize));

  // With the log in its directory it is kept there.
  fake.SetFile("LOGS\\NODE.LOG", kOldLog);
  closing = Close(fake, {2026, 2});
  EXPECT_EQ(closing.log, "LOGS/log-2026-02.log");
  EXPECT_EQ(fake.GetFile("LOGS\\log-2026-02.log"), kOldLog);
}

// Every step that fails stops the rest: before RESET nothing is reset, and
// nothing is kept of a month that is not closed.
TEST_F(MonthCloseTest, AFailingStepStopsTheRest) {
  const struct {
    const char* what;
    FileOp op;
    const char* name;
    int nth;
    DosError error;
    MonthStep step;
    const char* file;
    const char* words;
    bool reset;     // HORAX.DAT is gone
    bool report;    // HORAX.STA stands
    bool log_kept;  // the old log is kept as log-2026-01.log
  } cases[] = {
      {"HORAX.DAT cannot be opened", FileOp::kOpen, "HORAX.DAT", 1,
       kAccessDenied, MonthStep::kStatistics, "HORAX.DAT", "Permission denied",
       false, false, false},
      {"HORAX.DAT cannot be read", FileOp::kRead, "HORAX.DAT", 1, kReadPastEnd,
       MonthStep::kStatistics, "HORAX.DAT", "The file ends too soon", false,
       false, false},
      {"the report cannot be written", FileOp::kWrite, "HORAX.ST$", 1,
       kDiskFull, MonthStep::kStatistics, "HORAX.STA",
       "No space left on device", false, false, false},
      {"the report cannot be kept", FileOp::kRename, "stat-2026-01.sta", 1,
       kAccessDenied, MonthStep::kKeepReport, "HORAX.STA", "Permission denied",
       false, true, false},
      {"the log cannot be kept", FileOp::kRename, "log-2026-01.log", 1,
       kAccessDenied, MonthStep::kKeepLog, "HORAX.LOG", "Permission denied",
       false, true, false},
      {"a list cannot be deleted", FileOp::kErase, "OVER.LST", 1, kAccessDenied,
       MonthStep::kReset, "OVER.LST", "Permission denied", true, false, true},
      {"a negated list cannot be made", FileOp::kOpen, "FREE.LS$", 1, kDiskFull,
       MonthStep::kReset, "FREE.LST", "No space left on device", true, false,
       true},
  };
  for (const auto& c : cases) {
    FakeFileSystem fake = fake_;
    FaultyFileSystem faulty(fake);
    faulty.FailOn(c.op, c.name, c.error, c.nth);
    MonthClosing closing = Close(faulty);
    EXPECT_EQ(closing.step, c.step) << c.what;
    EXPECT_EQ(closing.error, c.error) << c.what;
    EXPECT_EQ(closing.file, c.file) << c.what;
    EXPECT_EQ(closing.error_text, c.words) << c.what;
    EXPECT_EQ(!fake.HasFile("HORAX.DAT"), c.reset) << c.what;
    if (c.step != MonthStep::kReset) {
      EXPECT_EQ(fake.GetFile("HORAX.DAT"), kTotals) << c.what;
      EXPECT_EQ(fake.GetFile("OVER.LST"), Dos({" 2:5020/1000.0"})) << c.what;
      EXPECT_EQ(fake.GetFile("HORAX.LOG"), kOldLog) << c.what;
      EXPECT_FALSE(fake.HasFile("stat-2026-01.sta")) << c.what;
      EXPECT_EQ(closing.report, "") << c.what;
    } else {
      EXPECT_EQ(closing.report, "stat-2026-01.sta") << c.what;
      EXPECT_EQ(fake.GetFile("stat-2026-01.sta"), kReport) << c.what;
    }
    EXPECT_EQ(fake.HasFile("HORAX.STA"), c.report) << c.what;
    EXPECT_EQ(fake.HasFile("log-2026-01.log"), c.log_kept) << c.what;
    EXPECT_EQ(fake.open_files(), 0) << c.what;
  }
}

// A kept name found taken only when the file is renamed to it (taken
// meanwhile, or a link that leads nowhere) is stepped around: the report and
// the log are kept under the next copy number, together.
TEST_F(MonthCloseTest, ANameTakenAtTheRenameIsSteppedAround) {
  for (const char* taken : {"stat-2026-01.sta", "log-2026-01.log"}) {
    FakeFileSystem fake = fake_;
    FaultyFileSystem faulty(fake);
    faulty.FailOn(FileOp::kRename, taken, kFileExists);
    MonthClosing closing = Close(faulty);
    EXPECT_EQ(closing.error, kOk) << taken;
    EXPECT_EQ(closing.report, "stat-2026-01-2.sta") << taken;
    EXPECT_EQ(closing.log, "log-2026-01-2.log") << taken;
    EXPECT_EQ(fake.GetFile("stat-2026-01-2.sta"), kReport) << taken;
    EXPECT_EQ(fake.GetFile("log-2026-01-2.log"), kOldLog) << taken;
    EXPECT_FALSE(fake.HasFile("stat-2026-01.sta")) << taken;
    EXPECT_FALSE(fake.HasFile("log-2026-01.log")) << taken;
    EXPECT_FALSE(fake.HasFile("HORAX.DAT")) << taken;
  }
}

// A report that cannot be given its name back after the log failed stays
// kept, and the closing says so.
TEST_F(MonthCloseTest, AReportThatCannotBeGivenBackIsTold) {
  FaultyFileSystem faulty(fake_);
  faulty.FailOn(FileOp::kRename, "log-2026-01.log", kAccessDenied);
  // The first rename to HORAX.STA is STAT's own, the second the give-back.
  faulty.FailOn(FileOp::kRename, "HORAX.STA", kDiskFull, 2);
  MonthClosing closing = Close(faulty);
  EXPECT_EQ(closing.step, MonthStep::kKeepLog);
  EXPECT_TRUE(closing.report_left_kept);
  EXPECT_EQ(closing.report, "stat-2026-01.sta");
  EXPECT_EQ(closing.target, "log-2026-01.log");
  EXPECT_EQ(fake_.GetFile("HORAX.DAT"), kTotals);
}

// A new log that cannot be made does not undo the month: it is closed, and
// the closing tells why the next --due run will not know when.
TEST_F(MonthCloseTest, ANewLogThatCannotBeMadeIsTold) {
  FaultyFileSystem faulty(fake_);
  faulty.FailOn(FileOp::kOpen, "HORAX.LOG", kDiskFull, 1, true);
  MonthClosing closing = Close(faulty);
  EXPECT_EQ(closing.step, MonthStep::kClosed);
  EXPECT_EQ(closing.new_log_error, "No space left on device");
  EXPECT_FALSE(fake_.HasFile("HORAX.LOG"));
  EXPECT_EQ(fake_.GetFile("log-2026-01.log"), kOldLog);
  EXPECT_FALSE(fake_.HasFile("HORAX.DAT"));
}

}  // namespace
}  // namespace horax
