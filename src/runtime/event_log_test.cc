/*
 * Checks the stamp and name functions against tables, and then EventLog as a whole by comparing
 * the text of the file it leaves. Mostly the log runs on a fake file system with a clock that
 * moves only when the test sets it, so the expected prefixes are exact. Ordinary lines stay in the
 * log's buffer, so a test reads the file only after Close, the destructor or CheckedLine has
 * written them out. Write failures come from a FaultyFileSystem wrapped round the fake, or from
 * the full device.
 */
#include "runtime/event_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// The cases pin the zero padding (hour 9, minute 5, second 3 give "09:05:03") and the order of day
// and month: month 10, day 9 must give "09/10/2026".
TEST(EventLogTest, Stamps) {
  const struct {
    DateTime now;
    const char* prefix;
  } cases[] = {
      {{1998, 3, 14, 9, 5, 3}, "14/03/1998 09:05:03 "},
      {{2000, 1, 1, 0, 0, 0}, "01/01/2000 00:00:00 "},
      {{1999, 12, 31, 23, 59, 59}, "31/12/1999 23:59:59 "},
      {{2026, 10, 9, 10, 10, 9}, "09/10/2026 10:10:09 "},
  };
  for (const auto& c : cases) {
    std::string prefix = c.prefix;
    // In the 20 characters of a prefix the date fills 0 to 9 and the time 11 to 18, with blanks at
    // 10 and 19.
    EXPECT_EQ(DateStamp(c.now), prefix.substr(0, 10)) << c.prefix;
    EXPECT_EQ(TimeStamp(c.now), prefix.substr(11, 8)) << c.prefix;
    EXPECT_EQ(LogPrefix(c.now), prefix) << c.prefix;
  }
}

// A prefix is read back as it was written, and nothing else passes for one.
TEST(EventLogTest, PrefixesAreReadBack) {
  for (const DateTime& now :
       {DateTime{1998, 3, 14, 9, 5, 3}, DateTime{2026, 12, 31, 23, 59, 59},
        DateTime{2000, 1, 1, 0, 0, 0}}) {
    DateTime read;
    // Text after the prefix must not disturb the reading, since a log line goes on with its
    // message.
    EXPECT_TRUE(ReadLogPrefix(LogPrefix(now) + "Reseting limits...", &read));
    EXPECT_EQ(read, now) << LogPrefix(now);
    // Cleared so that the second check cannot pass on the value the first one left.
    read = DateTime();
    EXPECT_TRUE(ReadLogStamp(LogPrefix(now).substr(0, kLogStampSize), &read));
    EXPECT_EQ(read, now) << LogPrefix(now);
  }
  // One digit short: 18 characters where kLogStampSize asks for 19.
  EXPECT_FALSE(ReadLogStamp("14/03/1998 09:05:0"));
  // The second text is a complete stamp and fails only because the closing blank of a prefix is
  // missing. The one-digit hour and the leading blank shift what follows them; the others put a
  // wrong character in a single place.
  for (const char* text :
       {"", "14/03/1998 09:05:03", "14/03/1998 09:05:03x",
        "14/03/1998 9:05:03 ", "14-03-1998 09:05:03 ", " 14/03/1998 09:05:03 ",
        "1a/03/1998 09:05:03 ", "14/03/1998\t09:05:03 "}) {
    EXPECT_FALSE(ReadLogPrefix(text)) << "«" << text << "»";
  }
}

// Only the directory of the log survives in the kept name: "  LOGS\NODE.LOG " loses its outer
// blanks, its backslash becomes a slash, and NODE.LOG gives way to the new name. The month is
// padded to two digits, the copy number is not, and copy 1 adds no number.
TEST(EventLogTest, KeptLogsLieBesideTheLog) {
  const struct {
    const char* log;
    int year, month, copy;
    const char* kept;
  } cases[] = {
      {"HORAX.LOG", 2026, 1, 1, "log-2026-01.log"},
      {"HORAX.LOG", 2026, 12, 2, "log-2026-12-2.log"},
      {"  LOGS\\NODE.LOG ", 1999, 7, 10, "LOGS/log-1999-07-10.log"},
      {"/var/log/horax/horax.log", 2026, 2, 1,
       "/var/log/horax/log-2026-02.log"},
      {"C:\\FIDO\\HORAX.LOG", 2026, 3, 3, "C:/FIDO/log-2026-03-3.log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeptLogName(c.log, c.year, c.month, c.copy), c.kept) << c.log;
  }
  EXPECT_EQ(MonthlyCopyName("stat", 2026, 1, 1, "sta"), "stat-2026-01.sta");
  EXPECT_EQ(MonthlyCopyName("stat", 2026, 1, 2, "sta"), "stat-2026-01-2.sta");
}

TEST(EventLogTest, LinesCarryThePrefixOfTheMomentTheyAreWritten) {
  FakeFileSystem files;
  FixedClock clock;
  {
    // The log lives in a block of its own because its destructor must write out the gathered lines
    // before the file is compared.
    EventLog log(files, clock);
    ASSERT_EQ(log.Open("HORAX.LOG"), kOk);
    log.BareLine("");
    log.Line("--- HORAX started");
    // The prefix is kept between lines, so moving the clock by one second shows that it is made
    // anew. The next change moves date and time together.
    clock.set_now({1998, 3, 14, 9, 5, 4});
    log.Line({"Log = ", "HORAX.LOG"});
    clock.set_now({1999, 1, 2, 23, 0, 0});
    // An empty piece adds nothing, not even a blank: the line reads "ab".
    log.Line({"a", "", "b"});
  }  // closed when it goes
  EXPECT_EQ(files.GetFile("HORAX.LOG"),
            "\r\n"
            "14/03/1998 09:05:03 --- HORAX started\r\n"
            "14/03/1998 09:05:04 Log = HORAX.LOG\r\n"
            "02/01/1999 23:00:00 ab\r\n");
  EXPECT_EQ(files.open_files(), 0);
}

TEST(EventLogTest, ALineIsCutTo255CharactersPrefixIncluded) {
  FakeFileSystem files;
  FixedClock clock;
  EventLog log(files, clock);
  ASSERT_EQ(log.Open("HORAX.LOG"), kOk);
  const std::string a300(300, 'a');
  log.Line(a300);
  log.Line({std::string(230, 'b'), "cdefghijklmnopqrstuvwxyz"});
  log.BareLine(a300);
  ASSERT_EQ(log.CheckedLine(a300), kOk);
  log.Close();
  const std::string p = kTestPrefix;
  EXPECT_EQ(files.GetFile("HORAX.LOG"),
            p + std::string(235, 'a') + "\r\n" + p + std::string(230, 'b') +
                "cdefg\r\n" + std::string(255, 'a') + "\r\n" + p +
                std::string(235, 'a') + "\r\n");
}

TEST(EventLogTest, ClosedLogDropsEveryLine) {
  FakeFileSystem files;
  FixedClock clock;
  EventLog log(files, clock);
  EXPECT_FALSE(log.is_open());
  log.Line("dropped");
  log.BareLine("dropped");
  // A dropped CheckedLine counts as a success, so a caller that has no open log does not take it
  // for a failed write.
  EXPECT_EQ(log.CheckedLine("dropped"), kOk);
  log.Close();
  EXPECT_TRUE(files.FileNames().empty());

  // A failed Open must leave the log closed, with lines dropped as before and no file made.
  EXPECT_EQ(log.Open("NODIR\\HORAX.LOG"), kPathNotFound);
  EXPECT_FALSE(log.is_open());
  log.Line("dropped");
  EXPECT_EQ(log.CheckedLine("dropped"), kOk);
  EXPECT_TRUE(files.FileNames().empty());
}

TEST(EventLogTest, CheckedLineReachesTheFileAtOnce) {
  FakeFileSystem files;
  FixedClock clock;
  EventLog log(files, clock);
  ASSERT_EQ(log.Open("HORAX.LOG"), kOk);
  log.Line("before");
  // CheckedLine has to write out "before" ahead of its own line, or the file would lose the order
  // of events.
  ASSERT_EQ(log.CheckedLine("report"), kOk);
  const std::string p = kTestPrefix;
  EXPECT_EQ(files.GetFile("HORAX.LOG"),
            p + "before\r\n" + p + "report\r\n");  // still open
  log.Line("after");
  log.Close();
  EXPECT_EQ(files.GetFile("HORAX.LOG"),
            p + "before\r\n" + p + "report\r\n" + p + "after\r\n");
}

TEST(EventLogTest, FailedWriteOfOrdinaryLinesIsDroppedAndForgotten) {
  FakeFileSystem fake;
  FaultyFileSystem files(fake);
  FixedClock clock;
  EventLog log(files, clock);
  ASSERT_EQ(log.Open("HORAX.LOG"), kOk);
  // The fault hits the first write only, which is the one that carries the gathered line.
  files.FailOn(FileOp::kWrite, "HORAX.LOG", kDiskFull);
  log.Line("lost");
  // The lost line goes with the first write; the report itself is written.
  EXPECT_EQ(log.CheckedLine("report"), kOk);
  log.Line("kept");
  log.Close();
  const std::string p = kTestPrefix;
  // Had the buffer been kept after the failed write, "lost" would turn up here before the report
  // or after it.
  EXPECT_EQ(fake.GetFile("HORAX.LOG"), p + "report\r\n" + p + "kept\r\n");
  EXPECT_EQ(files.injected(), 1);
}

TEST(EventLogTest, LongRunsAreWrittenOutInBlocksWithoutLoss) {
  FakeFileSystem files;
  FixedClock clock;
  std::string expected;
  {
    EventLog log(files, clock);
    ASSERT_EQ(log.Open("HORAX.LOG"), kOk);
    // Each line takes 28 to 31 bytes (20 of prefix, the text, the line end), 153,890 in all. A
    // line lost, doubled or torn where one block ends and the next begins would show in the
    // comparison.
    for (int i = 0; i < 5000; ++i) {
      std::string text = "line " + std::to_string(i);
      log.Line(text);
      expected += std::string(kTestPrefix) + text + "\r\n";
    }
  }
  EXPECT_EQ(files.GetFile("HORAX.LOG"), expected);
}

TEST(EventLogTest, LogOnAFullDiskFailsOnlyTheCheckedLine) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so nothing below it runs on Windows.
  GTEST_SKIP() << "Windows has no full device; the faulty file layer covers "
                  "a full disk";
#endif
  NativeFileSystem files("/");
  FixedClock clock;
  EventLog log(files, clock);
  // The full device can be opened, but a write to it fails for want of space, so the failure
  // appears only when lines are written out.
  ASSERT_EQ(log.Open("/dev/full"), kOk);
  log.Line("dropped");
  log.BareLine("dropped");
  // Writing out the two gathered lines fails first and is dropped; the error returned is that of
  // the report.
  EXPECT_EQ(log.CheckedLine("report"), kDiskFull);
  log.Close();
}

}  // namespace
}  // namespace horax
