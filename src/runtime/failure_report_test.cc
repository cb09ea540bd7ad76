/*
 * Checks both ways a failure ends the run, ReportIoError and StopOnFileError, by exit code,
 * console text and log. A TestRun supplies the RunContext, reached through * and ->, with detail
 * logging on or off as its second argument says. The tests close the log before they read its
 * file, because ordinary lines are gathered until then. The order of writes matters as well: the
 * console comes first, then the log, and a failure of either replaces exit code 1 by its own error
 * number.
 */
#include "runtime/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "support/test_platform.h"
#include "support/test_run.h"

namespace horax {
namespace {

// Folds an Outcome into one number for EXPECT_EQ. A run that goes on gives -1, which no ending run
// can give, since ends() asks for a code of 0 or more.
int ExitOf(Outcome o) { return o.ends() ? o.exit_code() : -1; }

TEST(FailureReportTest, NothingPendingWritesNothing) {
  for (bool active : {false, true}) {
    FakeFileSystem files;
    TestRun run(files, active);
    // EventLog itself does not look at log_active, so this line arrives in both rounds. It shows
    // that the log was open and that the report stayed away for another reason.
    run->log.Line("before");
    EXPECT_EQ(ExitOf(ReportIoError(*run, kOk, "Error reading T-HIST file.")),
              -1);
    run->log.Close();
    EXPECT_EQ(run.console().text(), "") << "active " << active;
    EXPECT_EQ(files.GetFile("HORAX.LOG"),
              std::string(kTestPrefix) + "before\r\n")
        << "active " << active;
  }
}

TEST(FailureReportTest, ReportGoesToConsoleAndWhileActiveToTheLog) {
  for (bool active : {false, true}) {
    // Different errors must all end in exit code 1: ReportIoError shows the caller's message and
    // not the error number.
    for (DosError error : {kFileNotFound, kAccessDenied, kReadPastEnd}) {
      FakeFileSystem files;
      TestRun run(files, active);
      EXPECT_EQ(
          ExitOf(ReportIoError(*run, error, "Error reading T-HIST file.")), 1)
          << "active " << active << " error " << error;
      run->log.Close();
      EXPECT_EQ(run.console().text(), "Error reading T-HIST file.\n");
      EXPECT_EQ(
          files.GetFile("HORAX.LOG"),
          active ? std::string(kTestPrefix) + "Error reading T-HIST file.\r\n"
                 : "")
          << "active " << active << " error " << error;
    }
  }
}

TEST(FailureReportTest, FailedLogWriteDoesNotMakeALaterReportFail) {
  FakeFileSystem fake;
  FaultyFileSystem files(fake);
  TestRun run(files, true);
  files.FailOn(FileOp::kWrite, "HORAX.LOG", kDiskFull);
  run->log.Line("lost on a full disk");
  run->log.Close();  // the failed write
  ASSERT_EQ(files.injected(), 1);
  ASSERT_EQ(run->log.Open("HORAX.LOG"), kOk);
  // The earlier failure must leave no trace: a report goes by the error it is handed, so kOk still
  // means that the run goes on.
  EXPECT_EQ(ExitOf(ReportIoError(*run, kOk, "not shown")), -1);
  EXPECT_EQ(ExitOf(ReportIoError(*run, kFileNotFound, "Cannot open X")), 1);
  run->log.Close();
  EXPECT_EQ(run.console().text(), "Cannot open X\n");
  // The log was opened again for appending, yet the lost line is not there: it was dropped with
  // the failed write.
  EXPECT_EQ(fake.GetFile("HORAX.LOG"),
            std::string(kTestPrefix) + "Cannot open X\r\n");
}

TEST(FailureReportTest, FailedReportLineStopsTheRunWithItsNumber) {
  FakeFileSystem fake;
  FaultyFileSystem files(fake);
  TestRun run(files, true);
  // Gives CheckedLine something to write out before the report, which makes the report the second
  // write.
  run->log.Line("kept");
  // The first write takes the gathered line, the second the report.
  files.FailOn(FileOp::kWrite, "HORAX.LOG", kDiskFull, 2);
  // 101 is kDiskFull: the failed log line takes over the exit code, which would have been 1. The
  // message was on the console already, so the runtime error line follows it there.
  EXPECT_EQ(ExitOf(ReportIoError(*run, kFileNotFound, "Cannot open X")), 101);
  EXPECT_EQ(run.console().text(),
            "Cannot open X\nRuntime error 101 at ReportIoError.\n");
  run->log.Close();
  EXPECT_EQ(fake.GetFile("HORAX.LOG"), std::string(kTestPrefix) + "kept\r\n");
}

TEST(FailureReportTest, ReportOnTheFullDeviceStopsWith101) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no full device; the faulty file layer covers "
                  "a full disk";
#endif
  NativeFileSystem files("/");
  TestRun run(files, true, "/dev/full");
  // This line fails too when CheckedLine writes it out, but that failure is dropped, and only the
  // report's own ends the run with 101.
  run->log.Line("dropped");
  EXPECT_EQ(ExitOf(ReportIoError(*run, kFileNotFound, "Cannot open X")), 101);
  EXPECT_EQ(run.console().text(),
            "Cannot open X\nRuntime error 101 at ReportIoError.\n");
}

// ReportIoError returns as soon as the console write fails, so the log stays empty although it is
// on. StopOnFileError then tries the same console once more and ignores that error.
TEST(FailureReportTest, FailedConsoleLineStopsTheRunBeforeTheLog) {
  FakeFileSystem files;
  TestRun run(files, true);
  run.console().set_fail_writes(kDiskFull);
  EXPECT_EQ(ExitOf(ReportIoError(*run, kFileNotFound, "Cannot open X")), 101);
  run->log.Close();
  EXPECT_EQ(files.GetFile("HORAX.LOG"), "");
}

// Here the error number itself is the exit code, and the console shows it in at least three
// digits: 2 becomes 002, while 101 stays as it is.
TEST(FailureReportTest, StopOnFileError) {
  const struct {
    DosError error;
    const char* location;
    const char* console;
  } cases[] = {
      {kFileNotFound, "RecreateNegatedLists",
       "Runtime error 002 at RecreateNegatedLists.\n"},
      {kPathNotFound, "CreateNegatedList",
       "Runtime error 003 at CreateNegatedList.\n"},
      {kAccessDenied, "ShowBanner", "Runtime error 005 at ShowBanner.\n"},
      {kDiskFull, "ReportIoError", "Runtime error 101 at ReportIoError.\n"},
      {kNotOpenForOutput, "X", "Runtime error 105 at X.\n"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    TestRun run(files, true);
    EXPECT_EQ(ExitOf(StopOnFileError(*run, c.error, c.location)), c.error)
        << c.console;
    run->log.Close();
    EXPECT_EQ(run.console().text(), c.console);
    // The log is on, yet it gets nothing: StopOnFileError writes to the console alone.
    EXPECT_EQ(files.GetFile("HORAX.LOG"), "") << c.console;
  }
  FakeFileSystem files;
  TestRun run(files, true);
  EXPECT_EQ(ExitOf(StopOnFileError(*run, kOk, "X")), -1);
  EXPECT_EQ(run.console().text(), "");
}

}  // namespace
}  // namespace horax
