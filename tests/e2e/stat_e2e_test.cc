// STAT runs: the report HORAX.STA, its failures and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/native.h"
#include "support/bytes.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// Widths between the bars are 18, 11, 12 and 14 characters; the rows expected below line up with
// them as long as their values fit.
constexpr const char* kHeader =
    "|     Address      |  Time In  |  Time Out  |  Total Time  |";

// Splits a report into its title and the rest after the title's CR LF.
void SplitTitle(const std::string& report, std::string* title,
                std::string* rest) {
  // The results come back through pointers because a gtest ASSERT can only be used in a function
  // that returns void. When it fails it leaves just this helper: the caller goes on with both
  // strings empty, and its own comparisons fail too.
  std::size_t end = report.find("\r\n");
  ASSERT_NE(end, std::string::npos) << report;
  *title = report.substr(0, end);
  *rest = report.substr(end + 2);
}

TEST(StatE2eTest, ExampleReportRowForRow) {
  NodeDir node;
  // Each record is the address, then time in, time out and total in seconds. The report shows
  // minutes:seconds, so 725 becomes 12:05 (12 * 60 + 5), 59 becomes 0:59 and 784 becomes 13:04.
  std::string totals = TotalsBytes({{{1, 2, 3, 0}, 725, 59, 784},
                                    {{1, 2, 4, 1}, 0, 600, 600}});
  node.Write("HORAX.DAT", totals);
  // Read-only for anyone but root; the unit test proves the open mode.
  chmod(node.PathOf("HORAX.DAT").c_str(), 0444);

  RunResult r = node.RunBinary({"Stat"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(WithoutBanner(r.console), "Creating statistics.\n");

  std::string title, rest;
  SplitTitle(node.Read("HORAX.STA"), &title, &rest);
  // The built program stamps the title with the time of its run, so only the shape can be checked
  // here.
  EXPECT_TRUE(std::regex_match(
      title, std::regex(R"( HORAX Statistics for [0-3][0-9]/[01][0-9]/[0-9]{4}, )"
                        R"([0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.)")))
      << title;
  // The title's CR LF is already cut off, so the leading empty string is the blank line between
  // title and header.
  EXPECT_EQ(rest,
            Dos({"", kHeader,
                 "|          1:2/3.0 |     12:05 |       0:59 |        13:04 |",
                 "|          1:2/4.1 |      0:00 |      10:00 |        10:00 |"}));
  // No control file needed, no log written, the totals untouched.
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.DAT", "HORAX.STA"}));
  EXPECT_EQ(node.Read("HORAX.DAT"), totals);
}

// An empty HORAX.DAT is a valid one, unlike a missing one: the run succeeds and writes title,
// blank line and header without rows. Run, unlike RunBinary, gives a title with a known time, so
// the whole file can be compared.
TEST(StatE2eTest, EmptyTotalsGiveExactlyThreeLines) {
  NodeDir node;
  node.Write("HORAX.DAT", "");
  RunResult r = node.Run({"STAT"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(node.Read("HORAX.STA"),
            Dos({" HORAX Statistics for 14/03/1998, 09:05:03.", "", kHeader}));
}

TEST(StatE2eTest, RowsInFileOrderWithWideAndNegativeFields) {
  NodeDir node;
  // A trailing fragment of 19 bytes is no record.
  node.Write("HORAX.DAT",
             TotalsBytes({{{2, 5020, 9999, 0}, 3600, 0, 3600},
                          {{1, 2, 3, 0}, -65, -5, -70},
                          {{65535, 65535, 65535, 65535}, 59, 1, 60},
                          {{1, 1, 1, 0}, 0, 0, 0}}) +
                 std::string(19, '\x01'));
  RunResult r = node.RunBinary({"STAT"});
  EXPECT_EQ(r.exit_code, 0);
  std::string title, rest;
  SplitTitle(node.Read("HORAX.STA"), &title, &rest);
  // Rows are not sorted: zone 2 stays ahead of zone 1. Minutes are not turned into hours (3600
  // gives 60:00), and the sign stands in front even when the minutes are 0 (-5 gives -0:05, -65
  // gives -1:05). The 23-character address widens its row instead of being cut.
  EXPECT_EQ(
      rest,
      Dos({"", kHeader,
           "|    2:5020/9999.0 |     60:00 |       0:00 |        60:00 |",
           "|          1:2/3.0 |     -1:05 |      -0:05 |        -1:10 |",
           "|65535:65535/65535.65535 |      0:59 |       0:01 |         1:00 |",
           "|          1:1/1.0 |      0:00 |       0:00 |         0:00 |"}));
}

TEST(StatE2eTest, NeitherReadsTheControlFileNorTouchesTheLog) {
  NodeDir node;
  // The log named here differs from the HORAX.LOG laid below, so a run that obeyed this line would
  // show up as an extra STAT.LOG in the listing.
  node.Write("HORAX.CTL", Dos({"LOG STAT.LOG"}));
  node.Write("HORAX.LOG", Dos({"earlier line"}));
  node.Write("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 60, 0, 60}}));
  RunResult r = node.RunBinary({"stat"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(WithoutBanner(r.console), "Creating statistics.\n");
  EXPECT_EQ(node.Read("HORAX.LOG"), Dos({"earlier line"}));
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT",
                                                   "HORAX.LOG", "HORAX.STA"}));
}

TEST(StatE2eTest, MissingTotalsLeaveTheReportAlone) {
  NodeDir node;
  node.Write("HORAX.STA", Dos({"old report"}));
  RunResult r = node.RunBinary({"STAT"});
  EXPECT_EQ(r.exit_code, 1);
  // The progress line comes before the totals are opened, so it is printed on failure as well.
  EXPECT_EQ(WithoutBanner(r.console),
            "Creating statistics.\nError opening HORAX.DAT to create stat.\n");
  EXPECT_EQ(node.Read("HORAX.STA"), Dos({"old report"}));
  EXPECT_EQ(node.List(), std::vector<std::string>{"HORAX.STA"});
}

TEST(StatE2eTest, ReportThatCannotBeCreated) {
  NodeDir node;
  std::string totals = TotalsBytes({{{1, 2, 3, 0}, 60, 0, 60}});
  node.Write("HORAX.DAT", totals);
  // A directory at the report's name keeps the report from being put there whatever rights the
  // user has, root included.
  node.MakeDir("HORAX.STA");
  RunResult r = node.RunBinary({"STAT"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(WithoutBanner(r.console),
            "Creating statistics.\nError creating HORAX.STA to create stat.\n");
  EXPECT_EQ(node.Read("HORAX.DAT"), totals);
  // HORAX.STA is the directory made above; the exact listing also shows that no HORAX.ST$ stays
  // behind.
  EXPECT_EQ(node.List(), (std::vector<std::string>{"HORAX.DAT", "HORAX.STA"}));
}

// The report is written beside its name and takes its place: a link
// under the name, to a device or to another file, is replaced itself and
// never written through.
TEST(StatE2eTest, ALinkAtTheReportIsReplacedNotWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no symbolic links for everyone; the Windows "
                  "file layer's own tests replace what stands at a name";
#else
  // The two targets catch writing through in different ways: writes to /dev/full fail for lack of
  // space, while writes to ELSEWHERE would succeed and show only in its content.
  for (const std::string target : {"/dev/full", "ELSEWHERE"}) {
    NodeDir node;
    NodeDir elsewhere;
    elsewhere.Write("ELSEWHERE", "not HORAX's");
    node.Write("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 60, 0, 60}}));
    const std::string path =
        target == "ELSEWHERE" ? elsewhere.PathOf(target) : target;
    ASSERT_EQ(symlink(path.c_str(), node.PathOf("HORAX.STA").c_str()), 0);
    RunResult r = node.RunBinary({"STAT"});
    EXPECT_EQ(r.exit_code, 0) << target;
    EXPECT_EQ(WithoutBanner(r.console), "Creating statistics.\n") << target;
    // symlink_status looks at the name itself; status would follow a link left in place and report
    // ELSEWHERE as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(node.PathOf("HORAX.STA"))))
        << target;
    EXPECT_NE(node.Read("HORAX.STA").find("1:2/3.0"), std::string::npos)
        << target;
    EXPECT_EQ(elsewhere.Read("ELSEWHERE"), "not HORAX's") << target;
    EXPECT_EQ(node.List(),
              (std::vector<std::string>{"HORAX.DAT", "HORAX.STA"}))
        << target;
  }
#endif
}

struct FaultCase {
  const char* what;
  FileOp op;
  // The file whose operation fails: the temporary name for write and close, but the final name for
  // the rename.
  const char* name;
  const char* message;
};

TEST(StatE2eTest, FailuresAfterBothFilesWereOpenedEndWithOne) {
  const FaultCase cases[] = {
      // Written beside it, as HORAX.ST$, and renamed.
      {"write of the report", FileOp::kWrite, "HORAX.ST$",
       "Error writing HORAX.STA"},
      {"close of the report", FileOp::kClose, "HORAX.ST$",
       "Error writing HORAX.STA"},
      {"its rename", FileOp::kRename, "HORAX.STA",
       "Error creating HORAX.STA to create stat."},
      {"read of the totals", FileOp::kRead, "HORAX.DAT",
       "Error reading HORAX.DAT"},
  };
  // Each case gets a fresh node, so nothing a failed run leaves can affect the next.
  for (const FaultCase& c : cases) {
    NodeDir node;
    node.Write("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 60, 0, 60}}));
    NativeFileSystem real(node.path());
    FaultyFileSystem faulty(real);
    faulty.FailOn(c.op, c.name, kDiskFull);
    RunResult r = node.Run({"STAT"}, &faulty);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(WithoutBanner(r.console),
              std::string("Creating statistics.\n") + c.message + "\n")
        << c.what;
    // Shows that the planned fault was really met, so the exit code and message above come from
    // it.
    EXPECT_EQ(faulty.injected(), 1) << c.what;
  }
}

}  // namespace
}  // namespace horax
