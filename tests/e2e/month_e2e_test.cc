// Runs of horax-month: the month closed while sessions are accounted loses
// no second and counts none twice; a failing operation anywhere leaves the
// month either closed or as it was; the built program's line and exit code.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "accounting/statistics_report.h"
#include "month/month_tool.h"
#include "platform/native.h"
#include "runtime/event_log.h"
#include "support/bytes.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// In, out and all seconds of one address.
using Seconds = std::map<std::string, std::array<std::int64_t, 3>>;

void Add(Seconds& sums, const TotalsRecord& r) {
  auto& s = sums[FormatAddress(r.address)];
  s[0] += r.time_in;
  s[1] += r.time_out;
  s[2] += r.total_time;
}

// Every kept report of the node's directory (stat-*.sta), each row added.
Seconds KeptSeconds(const NodeDir& node, int* reports = nullptr) {
  Seconds sums;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(node.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("stat-", 0) != 0) continue;
    StatisticsReport report;
    EXPECT_TRUE(ParseStatisticsReport(node.Read(name), &report)) << name;
    EXPECT_TRUE(report.other_lines.empty()) << name;
    for (const TotalsRecord& r : report.rows) Add(sums, r);
    ++count;
  }
  if (reports != nullptr) *reports = count;
  return sums;
}

// The names of the kept reports, for a message.
std::string KeptNames(const NodeDir& node) {
  std::string names;
  for (const std::string& name : node.List()) {
    if (name.rfind("stat-", 0) == 0) names += " " + name;
  }
  return names;
}

Seconds TotalsSeconds(const NodeDir& node) {
  Seconds sums;
  if (node.Exists("HORAX.DAT")) {
    for (const TotalsRecord& r : ParseTotals(node.Read("HORAX.DAT"))) {
      Add(sums, r);
    }
  }
  return sums;
}

Seconds Sum(Seconds a, const Seconds& b) {
  for (const auto& [address, s] : b) {
    for (int i = 0; i < 3; ++i) a[address][i] += s[i];
  }
  return a;
}

void WriteNode(const NodeDir& node) {
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234", "FLAG LIMITS.FLG"}));
  node.Write("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 300",
                               "!LIST FREE.LST", "LIMITIN 2:5020/* 200",
                               "LIST NET.LST", "GROUPALL 2:5020/* 1000"}));
}

// Sessions are accounted one after the other by real horax-session
// --account processes while the month is closed again and again: every
// second is in exactly one kept report or in the new HORAX.DAT.
TEST(MonthE2eTest, SessionsAccountedWhileTheMonthIsClosedLoseNoSecond) {
  constexpr int kCloses = 8;
  constexpr int kSessionsBetween = 3;
  constexpr int kMostSessions = 400;
  NodeDir node;
  WriteNode(node);

  std::mutex mutex;
  std::condition_variable changed;
  int accounted = 0;
  bool closes_done = false;
  Seconds appended;
  std::vector<std::string> failures;

  std::thread sessions([&] {
    int after_closes = 0;
    for (int i = 0; i < kMostSessions; ++i) {
      const std::string address = "2:5020/" + std::to_string(100 + i % 4);
      const int seconds = 1 + (i * 37) % 97;
      const bool in = i % 3 != 0;
      RunResult r =
          RunProcess(node.path(),
                     {HORAX_SESSION_BINARY_PATH, "--account", "1", "T-HIST.$01",
                      address, std::to_string(seconds), in ? "in" : "out"});
      std::lock_guard<std::mutex> lock(mutex);
      if (r.exit_code != 0) {
        failures.push_back(r.console);
        closes_done = true;  // nothing to wait for any more
      } else {
        auto& s = appended[address + ".0"];
        s[in ? 0 : 1] += seconds;
        s[2] += seconds;
        ++accounted;
      }
      changed.notify_all();
      if (closes_done && ++after_closes > kSessionsBetween) break;
    }
  });

  // Each close after sessions that began after the close before it ended,
  // so that each has a month to report; the sessions go on meanwhile.
  std::vector<RunResult> closes;
  int after_last_close = 0;
  for (int c = 1; c <= kCloses; ++c) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait_for(lock, std::chrono::minutes(5), [&] {
        return accounted >= after_last_close + kSessionsBetween ||
               !failures.empty();
      });
      if (!failures.empty()) break;
    }
    closes.push_back(RunProcess(
        node.path(), {HORAX_MONTH_BINARY_PATH, "--month", "2026-01"}));
    std::lock_guard<std::mutex> lock(mutex);
    after_last_close = accounted;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    closes_done = true;
  }
  sessions.join();

  ASSERT_EQ(failures, std::vector<std::string>());
  ASSERT_EQ(closes.size(), static_cast<std::size_t>(kCloses));
  for (int c = 0; c < kCloses; ++c) {
    EXPECT_EQ(closes[c].exit_code, kMonthDone) << closes[c].console;
    EXPECT_EQ(
        closes[c].console,
        Join({"Month 2026-01 closed: report kept as ",
              KeptReportName(2026, 1, c + 1), ", log kept as ",
              KeptLogName("HORAX.LOG", 2026, 1, c + 1), ", limits reset.\n"}));
  }
  int reports = 0;
  const Seconds kept = KeptSeconds(node, &reports);
  EXPECT_EQ(reports, kCloses);
  EXPECT_EQ(Sum(kept, TotalsSeconds(node)), appended);
  EXPECT_GT(accounted, kCloses * kSessionsBetween);
}

// The k-th file operation of a close fails, for every k: the month is
// closed whole, or nothing is reset and nothing kept, or (RESET failing)
// it is kept whole and RESET is to be run again. No second is ever in two
// places at once, but for the totals RESET could not delete.
TEST(MonthE2eTest, EveryFailingOperationLeavesTheMonthClosedOrAsItWas) {
  const std::string totals = TotalsBytes({{{2, 5020, 100, 0}, 400, 0, 400},
                                          {{2, 5020, 101, 0}, 0, 50, 50},
                                          {{2, 5030, 7, 1}, 20, 30, 50}});
  auto prepare = [&](const NodeDir& node) {
    WriteNode(node);
    node.Write("HORAX.DAT", totals);
    node.Write("OVER.LST", Dos({" 2:5020/100.0"}));
    node.Write("FREE.LST", Dos({"All", " !2:5020/100.0"}));
    node.Write("HORAX.LOG", Dos({"01/01/2026 00:05:00 Reseting limits..."}));
    // A month closed by hand before, without a session.
    node.Write("stat-2026-01.sta",
               " HORAX Statistics for 15/01/2026, 12:00:00.\r\n\r\n" +
                   std::string(kStatisticsHeader) + "\r\n");
  };
  FixedClock clock;
  clock.set_now({2026, 2, 1, 0, 5, 0});
  int operations = 0;
  Seconds original;
  {
    NodeDir node;
    prepare(node);
    original = TotalsSeconds(node);
    NativeFileSystem real(node.path());
    FaultyFileSystem counting(real);
    RecordingConsole console;
    ASSERT_EQ(RunMonthTool({}, Platform{counting, console, clock}), kMonthDone)
        << console.text();
    operations = counting.operations();
    EXPECT_TRUE(node.Exists("stat-2026-01-2.sta"));
  }
  ASSERT_GT(operations, 10);
  for (int k = 1; k <= operations; ++k) {
    for (DosError error : {kFileNotFound, kAccessDenied, kDiskFull}) {
      NodeDir node;
      prepare(node);
      NativeFileSystem real(node.path());
      FaultyFileSystem faulty(real);
      faulty.FailOperation(k, error);
      RecordingConsole console;
      const int code = RunMonthTool({}, Platform{faulty, console, clock});
      const std::string what = "operation " + std::to_string(k) +
                               " fails with " + std::to_string(error) + ": " +
                               console.text();
      // An open or erase told "not found" sees no file: the close then does
      // what it does without that file (no HORAX.DAT: nothing to report).
      if (IsMissing(error) && (faulty.injected_op() == FileOp::kOpen ||
                               faulty.injected_op() == FileOp::kErase)) {
        EXPECT_TRUE(code == kMonthDone || code == kMonthNodeUnread ||
                    code == kMonthStatistics || code == kMonthNotKept ||
                    code == kMonthReset)
            << what;
        continue;
      }
      const Seconds kept = KeptSeconds(node);
      const Seconds left = TotalsSeconds(node);
      switch (code) {
        case kMonthDone:
          EXPECT_EQ(kept, original) << what;
          EXPECT_TRUE(left.empty()) << what;
          break;
        case kMonthNodeUnread:
        case kMonthStatistics:
        case kMonthNotKept:
          EXPECT_TRUE(kept.empty()) << what << KeptNames(node);
          EXPECT_EQ(node.Read("HORAX.DAT"), totals) << what;
          EXPECT_EQ(node.Read("OVER.LST"), Dos({" 2:5020/100.0"})) << what;
          break;
        case kMonthReset:
          EXPECT_EQ(kept, original) << what;
          EXPECT_TRUE(left.empty() || left == original) << what;
          break;
        default:
          ADD_FAILURE() << "exit code " << code << ", " << what;
      }
      EXPECT_EQ(console.text().find("DOS error"), std::string::npos) << what;
      EXPECT_FALSE(node.Exists("HORAX.ST$")) << what;
    }
  }
}

// The built program: its line, exit code and files.
TEST(MonthE2eTest, TheBuiltProgramClosesTheMonthOfItsDirectory) {
  NodeDir node;
  WriteNode(node);
  node.Write("HORAX.DAT", TotalsBytes({{{2, 5020, 100, 0}, 60, 0, 60}}));
  node.Write("HORAX.LOG", Dos({"01/01/2026 00:05:00 Reseting limits..."}));
  NodeDir elsewhere;
  RunResult r = RunProcess(
      elsewhere.path(),
      {HORAX_MONTH_BINARY_PATH, "--due", "--month", "2026-01", node.path()});
  EXPECT_EQ(r.exit_code, kMonthDone) << r.console;
  EXPECT_EQ(r.console,
            "Month 2026-01 closed: report kept as stat-2026-01.sta, log kept "
            "as log-2026-01.log, limits reset.\n");
  EXPECT_FALSE(node.Exists("HORAX.DAT"));
  EXPECT_EQ(MaskStamps(node.Read("log-2026-01.log")),
            Dos({"<stamp> Reseting limits..."}));
  // Closed now: not due again this month.
  r = RunProcess(node.path(), {HORAX_MONTH_BINARY_PATH, "--due"});
  EXPECT_EQ(r.exit_code, kMonthDone);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(elsewhere.List(), std::vector<std::string>());

  node.MakeDir("HORAX.DAT");
  r = RunProcess(node.path(), {HORAX_MONTH_BINARY_PATH});
  EXPECT_EQ(r.exit_code, kMonthStatistics);
  EXPECT_EQ(r.console.rfind("STAT failed: HORAX.DAT cannot be read: ", 0), 0u)
      << r.console;
}

#ifndef _WIN32
// Root in a node directory of another user: horax and horax-month say as
// whom to run them and leave every file as it was.
TEST(MonthE2eTest, RootIsRefusedInAnotherUsersNode) {
  if (geteuid() != 0) GTEST_SKIP() << "not run as root: nobody to chown to";
  NodeDir node;
  WriteNode(node);
  node.Write("HORAX.DAT", TotalsBytes({{{2, 5020, 100, 0}, 60, 0, 60}}));
  if (chown(node.path().c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot chown the node directory to uid 65534";
  }
  const std::vector<std::string> before = node.List();
  const struct {
    std::vector<std::string> argv;
    int code;
  } cases[] = {
      {{HORAX_MONTH_BINARY_PATH, "--due"}, kMonthForeignNode},
      {{HoraxBinary(), "RESET"}, 1},
      {{HoraxBinary(), "STAT"}, 1},
      {{HoraxBinary()}, 1},
  };
  for (const auto& c : cases) {
    RunResult r = RunProcess(node.path(), c.argv);
    EXPECT_EQ(r.exit_code, c.code) << c.argv[0] << "\n" << r.console;
    const std::string program =
        std::filesystem::path(c.argv[0]).filename().string();
    EXPECT_NE(r.console.find(": run this as "), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("(runuser -u "), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(" -- " + program), std::string::npos) << r.console;
    EXPECT_EQ(node.List(), before) << program;
    EXPECT_FALSE(node.Exists("HORAX.LCK")) << program;
  }
}
#endif

}  // namespace
}  // namespace horax
