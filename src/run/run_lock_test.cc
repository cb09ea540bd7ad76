/*
 * Drives whole runs through RunMain to check how they treat the node lock when another holder
 * keeps it, when the command line ends the run early, and when it is free. The fixture owns the
 * fake files, the recording console and the clock, so several runs in one test share them. Time
 * passes on the clock only through the run's own waiting, which lets a test measure the wait
 * without spending it.
 */
#include <gtest/gtest.h>

#include "run/driver.h"
#include "runtime/node_lock.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/node_dir.h"
#include "support/test_platform.h"

namespace horax {
namespace {

class RunLockTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    return RunMain(args, Platform{files_, console_, clock_});
  }

  FakeFileSystem files_;
  RecordingConsole console_;
  FixedClock clock_;
};

TEST_F(RunLockTest, GivesUpAfterSixtySecondsWithoutTouchingAFile) {
  files_.SetFile("HORAX.CTL", "");
  files_.SetFile("HORAX.DAT", TotalsBytes({{{2, 5020, 1, 0}, 1, 2, 3}}));
  files_.SetFile(
      "T-HIST.$01",
      HistoryBytes({SessionBytes({2, 5020, 1, 0}, 5, kFlagInbound)}));
  files_.SetFile("HORAX.LIM", "LIMITALL ALL 0\r\n");
  files_.set_lock_held_elsewhere(true);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"RESET"}, {"STAT"}}) {
    console_.clear();
    // The clock is not reset between the passes, so the wait is measured from here.
    std::int64_t start = clock_.millis();
    EXPECT_EQ(Run(args), 1);
    EXPECT_GE(clock_.millis() - start, kNodeLockWaitMillis);
    // Retries come every 20 milliseconds, so giving up may overshoot the limit slightly, but not
    // by a second.
    EXPECT_LT(clock_.millis() - start, kNodeLockWaitMillis + 1000);
    EXPECT_EQ(WithoutBanner(console_.text()),
              "Another HORAX run holds the node directory; gave up after 60 "
              "seconds.\n");
  }
  // No HORAX.LOG among the names shows that the run ended before it opened its log.
  EXPECT_EQ(files_.FileNames(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LIM",
                                      "T-HIST.$01"}));
  EXPECT_EQ(files_.GetFile("HORAX.DAT"),
            TotalsBytes({{{2, 5020, 1, 0}, 1, 2, 3}}));
}

TEST_F(RunLockTest, HelpAndBadCommandLinesTakeNoLock) {
  files_.set_lock_held_elsewhere(true);
  EXPECT_EQ(Run({"/?"}), 5);
  EXPECT_EQ(Run({"a", "b"}), 4);
  // The lock is held elsewhere, so a run that had tried to take it would have moved the clock.
  EXPECT_EQ(clock_.millis(), 0);
}

TEST_F(RunLockTest, ARunHoldsTheLockUntilItEnds) {
  files_.SetFile("HORAX.DAT", "");
  EXPECT_EQ(Run({"STAT"}), 0);
  EXPECT_FALSE(files_.node_locked());  // released at the end
  EXPECT_EQ(clock_.millis(), 0);       // no waiting when free
}

}  // namespace
}  // namespace horax
