/*
 * Checks how kept monthly reports are found, read back and complained about. The well-formed
 * report files come from running the STAT command itself on a fake node directory, so the reader
 * is held to what the writer prints and not to a copied sample. Reports and findings are then
 * flattened to one string each, which lets a test compare a whole list at once, its order
 * included.
 */
#include "usage/kept_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/driver.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// HORAX.STA as horax STAT writes it for these records.
std::string Report(const std::vector<TotalsRecord>& records) {
  // A file system of its own keeps the HORAX.DAT and HORAX.STA of this run out of the directory
  // under test.
  FakeFileSystem files;
  files.SetFile("HORAX.DAT", TotalsBytes(records));
  RecordingConsole console;
  FixedClock clock;
  // EXPECT_EQ is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a string.
  EXPECT_EQ(RunMain({"STAT"}, Platform{files, console, clock}), 0);
  return files.GetFile("HORAX.STA");
}

// Joins file, line and words, so a finding with the right text at the wrong line fails too.
std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& f : findings) {
    texts.push_back(f.file + ":" + std::to_string(f.line) + " " + f.text);
  }
  return texts;
}

std::vector<std::string> Names(const std::vector<KeptReport>& reports) {
  std::vector<std::string> names;
  for (const KeptReport& r : reports) {
    names.push_back(r.name + " " + std::to_string(r.year) + "-" +
                    std::to_string(r.month) + "#" + std::to_string(r.copy) +
                    " " + std::to_string(r.rows.size()));
  }
  return names;
}

TEST(KeptReportsTest, TheTwelveMonthsBeforeAndThisOne) {
  FakeFileSystem files;
  std::string report = Report({{{2, 5020, 1, 0}, 60, 0, 60}});
  // With now in January 2026 the window runs from 2025-01 to 2026-01. December 2024 lies one month
  // before it and February 2026 one after, so neither may appear. The file named in capitals is
  // expected under the lower-case name, because a report carries the name the reader built and not
  // the one in the directory.
  for (const char* name :
       {"stat-2024-12.sta", "stat-2025-01.sta", "stat-2025-12.sta",
        "STAT-2026-01.STA", "stat-2026-02.sta"}) {
    files.SetFile(name, report);
  }
  // A directory in a report's place exists but cannot be read as a file. Unlike the months with no
  // file, it has to leave a finding.
  files.AddDirectory("stat-2025-06.sta");
  std::vector<Finding> findings;
  std::vector<KeptReport> reports =
      ReadKeptReports(files, {2026, 1, 15, 12, 0, 0}, &findings);
  EXPECT_EQ(Names(reports),
            (std::vector<std::string>{"stat-2025-01.sta 2025-1#1 1",
                                      "stat-2025-12.sta 2025-12#1 1",
                                      "stat-2026-01.sta 2026-1#1 1"}));
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{
                "stat-2025-06.sta:0 cannot be read (Permission denied): left "
                "out"}));
}

// A month closed twice (by hand to try the monthly job, then by the job)
// keeps two reports; both are read, in the order of their copies, and a
// copy whose first one is gone as well.
TEST(KeptReportsTest, EveryCopyOfAMonthClosedAgain) {
  FakeFileSystem files;
  files.SetFile("stat-2025-11.sta", Report({{{2, 5020, 1, 0}, 60, 0, 60}}));
  files.SetFile("stat-2025-11-2.sta",
                Report({{{2, 5020, 1, 0}, 60, 0, 60},
                        {{2, 5020, 2, 0}, 60, 0, 60}}));
  files.SetFile("stat-2025-11-3.sta", "no report\r\n");
  // ParseReport tells a report without rows from no report at all: content with the title and the
  // header passes with no rows, while a text of fewer than three lines is refused.
  files.SetFile("stat-2025-11-4.sta", Report({}));
  // A gap ends the copies of a month.
  files.SetFile("stat-2025-11-6.sta", Report({}));
  files.SetFile("stat-2025-12-2.sta", Report({{{2, 5020, 3, 0}, 60, 0, 60}}));
  std::vector<Finding> findings;
  std::vector<KeptReport> reports =
      ReadKeptReports(files, {2026, 1, 15, 12, 0, 0}, &findings);
  EXPECT_EQ(Names(reports),
            (std::vector<std::string>{"stat-2025-11.sta 2025-11#1 1",
                                      "stat-2025-11-2.sta 2025-11#2 2",
                                      "stat-2025-11-4.sta 2025-11#4 0",
                                      "stat-2025-12-2.sta 2025-12#2 1"}));
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{
                "stat-2025-11-3.sta:0 is no report of horax STAT (its first "
                "lines are not the title and the table's header): left out"}));
}

TEST(KeptReportsTest, DamagedLinesAreLeftOutWithAFinding) {
  FakeFileSystem files;
  std::string report = Report({{{2, 5020, 1, 0}, 60, 0, 60},
                               {{2, 5020, 2, 0}, 120, 0, 120}});
  // The replacement is as long as the original, ten characters, so the bars stay in place and the
  // address is the only thing wrong. Trimmed, it is "2:5020/2", which is not how an address is
  // written in full.
  report.replace(report.find("2:5020/2.0"), 10, "2:5020/2  ");
  files.SetFile("stat-2026-01.sta", report);
  std::vector<Finding> findings;
  std::vector<KeptReport> reports =
      ReadKeptReports(files, {2026, 1, 15, 12, 0, 0}, &findings);
  EXPECT_EQ(Names(reports),
            (std::vector<std::string>{"stat-2026-01.sta 2026-1#1 1"}));
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{
                "stat-2026-01.sta:5 is no row of the table (address, then "
                "minutes and seconds in, out and in all): left out"}));
}

}  // namespace
}  // namespace horax
