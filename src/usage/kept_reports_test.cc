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
  FakeFileSystem files;
  files.SetFile("HORAX.DAT", TotalsBytes(records));
  RecordingConsole console;
  FixedClock clock;
  EXPECT_EQ(RunMain({"STAT"}, Platform{files, console, clock}), 0);
  return files.GetFile("HORAX.STA");
}

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& f : findings) {
    texts.push_back(f.file + ":" + std::to_string(f.line) + " " + f.text);
  }
  return texts;
}

TEST(KeptReportsTest, RowsReadBackAsStatWroteThem) {
  const std::vector<TotalsRecord> records = {
      {{2, 5020, 1000, 0}, 4800, 900, 5700},
      {{1, 2, 3, 4}, 59, 0, 59},
      {{65535, 65535, 65535, 65535}, 2147483647, -2147483647 - 1, -1},
      {{3, 1, 1, 0}, -65, 600, 535},
  };
  std::vector<TotalsRecord> rows;
  std::vector<Finding> findings;
  ASSERT_TRUE(
      ParseReport("stat-2026-01.sta", Report(records), &rows, &findings));
  EXPECT_TRUE(findings.empty());
  ASSERT_EQ(rows.size(), records.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i] == records[i]) << i;
  }
}

TEST(KeptReportsTest, DamagedReportsAndLines) {
  std::string report = Report({{{2, 5020, 1, 0}, 60, 0, 60},
                               {{2, 5020, 2, 0}, 120, 0, 120},
                               {{2, 5020, 3, 0}, 180, 0, 180}});
  std::string damaged = report;
  damaged.replace(damaged.find("2:5020/2.0"), 10, "2:5020/2  ");
  damaged.replace(damaged.find("3:00"), 4, "3:60");
  damaged += "|    2:5020/4.0 |      1:00 |\r\n";
  std::vector<TotalsRecord> rows;
  std::vector<Finding> findings;
  ASSERT_TRUE(ParseReport("stat-2026-01.sta", damaged, &rows, &findings));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].address, (NodeAddress{2, 5020, 1, 0}));
  const std::string left_out =
      " is no row of the table (address, then minutes and seconds in, out "
      "and in all): left out";
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{"stat-2026-01.sta:5" + left_out,
                                      "stat-2026-01.sta:6" + left_out,
                                      "stat-2026-01.sta:7" + left_out}));
  findings.clear();
  EXPECT_FALSE(
      ParseReport("stat-2026-02.sta", "log lines\r\n", &rows, &findings));
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{
                "stat-2026-02.sta:0 is no report of horax STAT (its first "
                "lines are not the title and the table's header): left out"}));
}

TEST(KeptReportsTest, TheTwelveMonthsBeforeAndThisOne) {
  FakeFileSystem files;
  std::string report = Report({{{2, 5020, 1, 0}, 60, 0, 60}});
  for (const char* name :
       {"stat-2024-12.sta", "stat-2025-01.sta", "stat-2025-12.sta",
        "STAT-2026-01.STA", "stat-2026-02.sta"}) {
    files.SetFile(name, report);
  }
  files.AddDirectory("stat-2025-06.sta");
  std::vector<Finding> findings;
  std::vector<KeptReport> reports =
      ReadKeptReports(files, {2026, 1, 15, 12, 0, 0}, &findings);
  std::vector<std::string> names;
  for (const KeptReport& r : reports) {
    names.push_back(r.name + " " + std::to_string(r.year) + "-" +
                    std::to_string(r.month));
    EXPECT_EQ(r.rows.size(), 1u);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"stat-2025-01.sta 2025-1",
                                             "stat-2025-12.sta 2025-12",
                                             "stat-2026-01.sta 2026-1"}));
  EXPECT_EQ(Texts(findings),
            (std::vector<std::string>{
                "stat-2025-06.sta:0 cannot be read (DOS error 5): left out"}));
}

}  // namespace
}  // namespace horax
