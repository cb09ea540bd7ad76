/*
 * Builds logs in a fake file system and checks which stamp is taken as the start of the accounting
 * period and where it came from: the last RESET line, else the first stamped line, else nowhere.
 * The first test gives the same logs to PeriodStartIn as text and to FindPeriodStart as a file, so
 * both must agree. The others use FindPeriodStart alone: on a RESET line moved through a long log,
 * on the log of a real RESET run, and on names with no readable log behind them.
 */
#include "usage/period_start.h"

#include <gtest/gtest.h>

#include <string>

#include "run/driver.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

TEST(PeriodStartTest, TheLastResetOrTheLogsFirstLine) {
  // Two empty lines come first, so kLogBegin has to mean the first line with a stamp, here the
  // third.
  const std::string run = Dos({"", "", "01/02/2026 00:05:00 --- HORAX started",
                               "01/02/2026 00:05:00 Limit for ALL is 5400 "
                               "seconds."});
  const std::string reset =
      Dos({"03/02/2026 00:00:01 --- HORAX started",
           "03/02/2026 00:00:01 Reseting limits...",
           "03/02/2026 00:00:01 File HORAX.DAT deleted."});
  const struct {
    std::string log;
    PeriodStart::Source source;
    const char* stamp;
  } cases[] = {
      {"", PeriodStart::Source::kUnknown, ""},
      {Dos({"no stamps here"}), PeriodStart::Source::kUnknown, ""},
      {run, PeriodStart::Source::kLogBegin, "01/02/2026 00:05:00"},
      {run + reset + run, PeriodStart::Source::kReset, "03/02/2026 00:00:01"},
      {reset + Dos({"04/03/2026 00:00:00 Reseting limits..."}),
       PeriodStart::Source::kReset, "04/03/2026 00:00:00"},
      // Only a line of its own, behind its stamp, is a RESET.
      {run + Dos({"05/02/2026 10:00:00  Reseting limits...",
                  "x05/02/2026 10:00:00 Reseting limits...",
                  "05/02/2026 10:00 Reseting limits..."}),
       PeriodStart::Source::kLogBegin, "01/02/2026 00:05:00"},
  };
  for (const auto& c : cases) {
    PeriodStart start = PeriodStartIn(c.log);
    EXPECT_EQ(start.source, c.source) << c.log;
    EXPECT_EQ(start.stamp, c.stamp) << c.log;
    FakeFileSystem files;
    files.SetFile("LOGS\\HORAX.LOG", c.log);
    files.AddDirectory("LOGS");
    // The file is set in capitals with a backslash and asked for in small letters with a slash;
    // both must name the same log.
    PeriodStart read = FindPeriodStart(files, "logs/horax.log");
    EXPECT_EQ(read.source, c.source) << c.log;
    EXPECT_EQ(read.stamp, c.stamp) << c.log;
  }
}

// The log is read from its end in blocks: a RESET line is found wherever a
// block's end cuts it, and only when it is one.
TEST(PeriodStartTest, ResetLinesAcrossTheBlocksOfALongLog) {
  const std::string reset = "\r\n07/03/2026 00:00:02 Reseting limits...\r\n";
  for (std::size_t filler : {65536u - 30, 65536u - 22, 65536u - 20, 65536u - 2,
                             65536u, 65536u + 5, 131072u - 21}) {
    // Filler and tail add up to 131,072 bytes in each round, so the log keeps its length and only
    // the RESET line moves: a filler of 65,536 - 2 leaves a tail of 65,538 bytes, one of 131,072 -
    // 21 a tail of 21.
    std::string head = Dos({"06/03/2026 23:00:00 --- HORAX started"});
    std::string log = head + std::string(filler, 'x') + reset +
                      std::string(65536 * 2 - filler, 'y');
    FakeFileSystem files;
    files.SetFile("HORAX.LOG", log);
    PeriodStart start = FindPeriodStart(files, "HORAX.LOG");
    EXPECT_EQ(start.source, PeriodStart::Source::kReset) << filler;
    EXPECT_EQ(start.stamp, "07/03/2026 00:00:02") << filler;
    // Glued to the text before it, it is no line of its own.
    log.replace(head.size() + filler, 2, "xx");
    // Two letters took the place of CR LF, so no offset changed; the line just no longer begins
    // behind a line end.
    files.SetFile("HORAX.LOG", log);
    start = FindPeriodStart(files, "HORAX.LOG");
    EXPECT_EQ(start.source, PeriodStart::Source::kLogBegin) << filler;
    EXPECT_EQ(start.stamp, "06/03/2026 23:00:00") << filler;
  }
}

TEST(PeriodStartTest, AResetRunOfHoraxIsFound) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"LOG NODE.LOG"}));
  files.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 10"}));
  RecordingConsole console;
  FixedClock clock;
  clock.set_now({2026, 2, 1, 0, 0, 7});
  ASSERT_EQ(RunMain({"RESET"}, Platform{files, console, clock}), 0);
  PeriodStart start = FindPeriodStart(files, "NODE.LOG");
  EXPECT_EQ(start.source, PeriodStart::Source::kReset);
  EXPECT_EQ(start.stamp, "01/02/2026 00:00:07");
}

TEST(PeriodStartTest, ALogThatCannotBeRead) {
  FakeFileSystem files;
  files.AddDirectory("HORAX.LOG");
  PeriodStart start = FindPeriodStart(files, "HORAX.LOG");
  EXPECT_EQ(start.source, PeriodStart::Source::kUnknown);
  EXPECT_EQ(start.error, kAccessDenied);
  // A missing log is no error, unlike a name that is there but cannot be read.
  EXPECT_EQ(FindPeriodStart(files, "MISSING.LOG").error, kOk);
}

}  // namespace
}  // namespace horax
