/*
 * Checks the layout of single rows and the writing of the whole report, including what remains
 * after each kind of failure. Rows are compared with literal texts and, in bulk, with a second
 * layout made by snprintf. The file tests go through the fixture's Write, which runs
 * WriteStatistics on a file system in memory, either plain or wrapped in one that refuses chosen
 * operations. Console and clock are fakes as well, so messages and the dated title can be compared
 * exactly.
 */
#include "accounting/statistics_report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"
#include "text/words.h"

namespace horax {
namespace {

struct RowCase {
  TotalsRecord record;
  const char* row;
};

TEST(StatisticsRowTest, LaysOutAddressAndMinutes) {
  // Seconds go in, minutes come out: 725 is 12 * 60 + 5, shown as 12:05. The cases cover both ways
  // of writing a row: those that fit their fields, and those with a sign, too many minutes or a
  // long address.
  const RowCase cases[] = {
      {{{1, 2, 3, 0}, 725, 59, 784},
       "|          1:2/3.0 |     12:05 |       0:59 |        13:04 |"},
      {{{1, 2, 4, 1}, 0, 600, 600},
       "|          1:2/4.1 |      0:00 |      10:00 |        10:00 |"},
      // minutes are not folded into hours
      {{{2, 5020, 9999, 0}, 3600, 3599, 7199},
       "|    2:5020/9999.0 |     60:00 |      59:59 |       119:59 |"},
      // a negative counter: "-" and the minutes and seconds of its magnitude
      {{{1, 2, 3, 0}, -65, -5, -3600},
       "|          1:2/3.0 |     -1:05 |      -0:05 |       -60:00 |"},
      {{{1, 2, 3, 0}, -60, -59, -1},
       "|          1:2/3.0 |     -1:00 |      -0:59 |        -0:01 |"},
      // widths are minimums: longer minutes shift the rest of the row
      {{{1, 2, 3, 0}, INT_MIN, INT_MIN, INT_MIN},
       "|          1:2/3.0 |-35791394:08 |-35791394:08 | -35791394:08 |"},
      {{{1, 2, 3, 0}, INT_MAX, 99999999, 599999999},
       "|          1:2/3.0 |35791394:07 | 1666666:39 |   9999999:59 |"},
      // minutes that just fill their fields
      {{{1, 2, 3, 0}, 599999999, INT_MAX, INT_MAX},
       "|          1:2/3.0 |9999999:59 |35791394:07 |  35791394:07 |"},
      // an address of 17 characters just fits, 18 and more shift the row
      {{{12345, 12345, 123, 5}, 60, 0, 60},
       "|12345:12345/123.5 |      1:00 |       0:00 |         1:00 |"},
      {{{12345, 12345, 1234, 5}, 60, 0, 60},
       "|12345:12345/1234.5 |      1:00 |       0:00 |         1:00 |"},
      {{{65535, 65535, 65535, 65535}, 0, 0, 0},
       "|65535:65535/65535.65535 |      0:00 |       0:00 |         0:00 |"},
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(StatisticsRow(c.record), c.row)
        << FormatAddress(c.record.address) << " " << c.record.time_in << " "
        << c.record.time_out << " " << c.record.total_time;
  }
}

// The row as the layout describes it, for counters that are not negative.
std::string ExpectedRow(const TotalsRecord& r) {
  char row[128];
  // States the layout a second time by printf widths, independent of the digit writing under test.
  // A negative counter would not work here: -5 % 60 is -5, which would print as "0:-5".
  std::snprintf(row, sizeof row, "|%17s |%7d:%02d |%8d:%02d |%10d:%02d |",
                FormatAddress(r.address).c_str(), r.time_in / 60,
                r.time_in % 60, r.time_out / 60, r.time_out % 60,
                r.total_time / 60, r.total_time % 60);
  return row;
}

// A file layer on which HORAX.DAT is a read-only file: any other open of it
// is refused.
class ReadOnlyTotals : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  // The name is compared in upper case, so the refusal holds however the caller spells it.
  DosError Open(std::string_view name, OpenMode mode,
                FileHandle* file) override {
    if (mode != OpenMode::kReadOnly && UpperCased(name) == "HORAX.DAT") {
      *file = kNoFile;
      return kAccessDenied;
    }
    return FaultyFileSystem::Open(name, mode, file);
  }
};

class WriteStatisticsTest : public ::testing::Test {
 protected:
  // Runs WriteStatistics on `files`; the exit code, or -1 when it goes on.
  int Write(FileSystem& files) {
    Platform platform{files, console_, clock_};
    // A new context for each call, so nothing carries over between runs inside one test.
    RunContext run(platform);
    Outcome o = WriteStatistics(run);
    return o.ends() ? o.exit_code() : -1;
  }

  // `count` records with distinct addresses and counters, in no sorted order.
  static std::vector<TotalsRecord> ManyRecords(int count) {
    std::vector<TotalsRecord> records;
    for (int i = 0; i < count; ++i) {
      // Scatters the nets: record 8 gets 63352 and record 9 gets 5750, so a report sorted by
      // address would differ from file order. The remainder stays below 65521 and fits 16 bits.
      // The node is the index itself, which keeps the addresses distinct.
      std::uint16_t n = static_cast<std::uint16_t>((i * 7919) % 65521);
      records.push_back({{2, n, static_cast<std::uint16_t>(i), 0},
                         i * 61,
                         (count - i) * 3,
                         i * 61 + (count - i) * 3});
    }
    return records;
  }

  FakeFileSystem fake_;
  // Wraps fake_ and so has to be declared after it; files set in fake_ are the ones seen through
  // it.
  FaultyFileSystem faulty_{fake_};
  RecordingConsole console_;
  FixedClock clock_;
};

TEST_F(WriteStatisticsTest, ManyRecordsGiveOneRowEachInFileOrder) {
  // More rows than fit one write and more records than one read brings.
  std::vector<TotalsRecord> records = ManyRecords(9000);
  // The 19 extra bytes are one short of a record and must give neither a row nor an error. The
  // 9000 rows come to 558000 bytes, which takes several writes.
  fake_.SetFile("HORAX.DAT", TotalsBytes(records) + std::string(19, '\x7f'));
  EXPECT_EQ(Write(fake_), -1);

  std::string expected =
      " HORAX Statistics for 14/03/1998, 09:05:03.\r\n\r\n"
      "|     Address      |  Time In  |  Time Out  |  Total Time  |\r\n";
  for (const TotalsRecord& r : records) expected += ExpectedRow(r) + "\r\n";
  EXPECT_EQ(fake_.GetFile("HORAX.STA"), expected);
  EXPECT_EQ(console_.text(), "Creating statistics.\n");
  EXPECT_EQ(fake_.open_files(), 0);
}

TEST_F(WriteStatisticsTest, ReplacesAnEarlierReportAndLeavesTotalsAlone) {
  std::string totals = TotalsBytes({{{1, 2, 3, 0}, 725, 59, 784}});
  fake_.SetFile("HORAX.DAT", totals);
  // Stored under a lower-case name and longer than the new report, so that a second file or a
  // leftover tail of x would show.
  fake_.SetFile("horax.sta", std::string(5000, 'x'));
  EXPECT_EQ(Write(fake_), -1);
  EXPECT_EQ(fake_.GetFile("HORAX.STA"),
            Dos({" HORAX Statistics for 14/03/1998, 09:05:03.", "",
                 kStatisticsHeader,
                 "|          1:2/3.0 |     12:05 |       0:59 |        13:04 |"}));
  EXPECT_EQ(fake_.GetFile("HORAX.DAT"), totals);
}

TEST_F(WriteStatisticsTest, OpensTheTotalsForReadingOnly) {
  // Every mode but read-only is refused for HORAX.DAT, so a run that asked for more would end with
  // an open error.
  ReadOnlyTotals files(fake_);
  fake_.SetFile("HORAX.DAT", TotalsBytes({{{1, 2, 4, 1}, 0, 600, 600}}));
  EXPECT_EQ(Write(files), -1);
  EXPECT_EQ(console_.text(), "Creating statistics.\n");
  EXPECT_EQ(fake_.GetFile("HORAX.STA"),
            Dos({" HORAX Statistics for 14/03/1998, 09:05:03.", "",
                 kStatisticsHeader,
                 "|          1:2/4.1 |      0:00 |      10:00 |        10:00 |"}));
}

// The `nth` operation `op` on `name` is refused. Writes, flush and close go by the temporary's
// name, HORAX.ST$, but the rename by the new name, HORAX.STA.
struct FaultCase {
  const char* what;
  FileOp op;
  const char* name;
  int nth;
  int exit_code;  // -1: the run goes on
  const char* message;
};

TEST_F(WriteStatisticsTest, FailuresAfterBothFilesWereOpened) {
  const FaultCase cases[] = {
      {"first read", FileOp::kRead, "HORAX.DAT", 1, 1, "Error reading HORAX.DAT"},
      {"read of the second block", FileOp::kRead, "HORAX.DAT", 2, 1,
       "Error reading HORAX.DAT"},
      {"seek to the first record", FileOp::kSeek, "HORAX.DAT", 1, 1,
       "Error reading HORAX.DAT"},
      // The report is written beside HORAX.STA and renamed.
      {"first write", FileOp::kWrite, "HORAX.ST$", 1, 1,
       "Error writing HORAX.STA"},
      {"a later write", FileOp::kWrite, "HORAX.ST$", 3, 1,
       "Error writing HORAX.STA"},
      {"flush of the report", FileOp::kFlush, "HORAX.ST$", 1, 1,
       "Error writing HORAX.STA"},
      {"close of the report", FileOp::kClose, "HORAX.ST$", 1, 1,
       "Error writing HORAX.STA"},
      {"its rename", FileOp::kRename, "HORAX.STA", 1, 1,
       "Error creating HORAX.STA to create stat."},
      {"close of the totals (errors ignored)", FileOp::kClose, "HORAX.DAT", 1,
       -1, ""},
  };
  // Each case gets its own pair of file systems, so no fault or file is left over from the one
  // before; the fixture's console is shared and cleared instead.
  for (const FaultCase& c : cases) {
    FakeFileSystem fake;
    FaultyFileSystem faulty(fake);
    // 9000 records are enough for a second read and a third write, which two of the cases need in
    // order to fail.
    fake.SetFile("HORAX.DAT", TotalsBytes(ManyRecords(9000)));
    fake.SetFile("HORAX.STA", "old report\r\n");
    faulty.FailOn(c.op, c.name, kAccessDenied, c.nth);
    console_.clear();
    EXPECT_EQ(Write(faulty), c.exit_code) << c.what;
    std::string expected = "Creating statistics.\n";
    if (*c.message != '\0') expected += std::string(c.message) + "\n";
    EXPECT_EQ(console_.text(), expected) << c.what;
    // Proves that the fault was really met. Without it, the case that expects no error would also
    // pass if its fault never happened.
    EXPECT_EQ(faulty.injected(), 1) << c.what;
    // a failed close leaves the file open underneath
    if (c.op != FileOp::kClose) {
      EXPECT_EQ(fake.open_files(), 0) << c.what;
    }
    // The report before stays whole until the new one takes its place.
    if (c.exit_code == 1) {
      // Holds even for the rename, the last step: by then the new text is complete, but the old
      // report still has the name.
      EXPECT_EQ(fake.GetFile("HORAX.STA"), "old report\r\n") << c.what;
    }
    // The temporary is gone after every case, whether it was renamed or given up.
    EXPECT_FALSE(fake.HasFile("HORAX.ST$")) << c.what;
  }
}

TEST_F(WriteStatisticsTest, OpenFailuresLeaveTheOtherFileAlone) {
  fake_.SetFile("HORAX.STA", "old report\r\n");
  // There is no HORAX.DAT yet, so the run ends before a temporary is begun.
  EXPECT_EQ(Write(fake_), 1);
  EXPECT_EQ(console_.text(),
            "Creating statistics.\nError opening HORAX.DAT to create stat.\n");
  EXPECT_EQ(fake_.GetFile("HORAX.STA"), "old report\r\n");

  console_.clear();
  std::string totals = TotalsBytes({{{1, 2, 3, 0}, 1, 2, 3}});
  fake_.SetFile("HORAX.DAT", totals);
  // Now the totals open and the temporary is what cannot be made, so HORAX.DAT is already open
  // when the run fails; the count at the end shows it was closed.
  faulty_.FailOn(FileOp::kOpen, "HORAX.ST$", kAccessDenied);
  EXPECT_EQ(Write(faulty_), 1);
  EXPECT_EQ(console_.text(),
            "Creating statistics.\nError creating HORAX.STA to create stat.\n");
  EXPECT_EQ(fake_.GetFile("HORAX.DAT"), totals);
  EXPECT_EQ(fake_.GetFile("HORAX.STA"), "old report\r\n");
  EXPECT_EQ(fake_.open_files(), 0);
}

}  // namespace
}  // namespace horax
