// Many runs at once on one node directory: they take turns, so no second
// is lost, no entry is added twice and no log line is torn.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/native.h"
#include "support/bytes.h"
#include "support/node_dir.h"
#include "text/number.h"

namespace horax {
namespace {

constexpr int kRuns = 16;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));  // not ended: a torn line
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Starts one run per task at the same moment; task t's history holds one
// session of `address(t)` lasting 100 + t seconds.
void RunRound(const NodeDir& node, NodeAddress (*address)(int)) {
  for (int task = 1; task <= kRuns; ++task) {
    node.Write("T-HIST.$" + TwoDigits(task),
               HistoryBytes({SessionBytes(address(task), 100 + task,
                                          task % 2 ? kFlagInbound
                                                   : kFlagOutbound)}));
  }
  std::vector<StartedProcess> started;
  for (int task = 1; task <= kRuns; ++task) {
    started.push_back(StartProcess(node.path(), {HoraxBinary(),
                                                 std::to_string(task)}));
  }
  for (StartedProcess& p : started) {
    RunResult r = FinishProcess(p);
    EXPECT_EQ(r.exit_code, 0) << r.console;
  }
}

NodeAddress Shared(int) { return NodeAddress{2, 5020, 1, 0}; }
NodeAddress Own(int task) {
  return NodeAddress{2, 5020, static_cast<std::uint16_t>(100 + task), 0};
}

TEST(ConcurrencyE2eTest, SimultaneousRunsLoseNothing) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/9999", "FLAG LIMITS.FLG"}));
  node.Write("HORAX.LIM", Dos({"LIMITALL ALL 0", "!LIST NEG.LST",
                               "GROUPALL 2:5020/* 0", "LIMITIN ALL 0"}));

  RunRound(node, Shared);
  RunRound(node, Own);

  // One record per address, with the exact sums.
  std::vector<TotalsRecord> totals = ParseTotals(node.Read("HORAX.DAT"));
  ASSERT_EQ(node.Read("HORAX.DAT").size() % kTotalsRecordSize, 0u);
  std::map<std::string, TotalsRecord> by_address;
  for (const TotalsRecord& r : totals) {
    EXPECT_TRUE(by_address.emplace(FormatAddress(r.address), r).second)
        << "two records for " << FormatAddress(r.address);
  }
  ASSERT_EQ(by_address.size(), 1u + kRuns);
  std::int32_t in = 0, out = 0;
  for (int task = 1; task <= kRuns; ++task) {
    (task % 2 ? in : out) += 100 + task;
    const TotalsRecord& own = by_address[FormatAddress(Own(task))];
    EXPECT_EQ(own.total_time, 100 + task);
    EXPECT_EQ(task % 2 ? own.time_in : own.time_out, 100 + task);
  }
  const TotalsRecord& shared = by_address["2:5020/1.0"];
  EXPECT_EQ(shared.time_in, in);
  EXPECT_EQ(shared.time_out, out);
  EXPECT_EQ(shared.total_time, in + out);

  // Every list holds each entry once.
  for (const char* list : {"HORAX.LST", "NEG.LST"}) {
    std::vector<std::string> lines = Lines(node.Read(list));
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size()) << list;
  }
  EXPECT_EQ(Lines(node.Read("HORAX.LST")).size(), 1u + kRuns);
  // "All", the group entry and one exclusion per address.
  EXPECT_EQ(Lines(node.Read("NEG.LST")).size(), 2u + 1u + kRuns);

  // Every log line is whole: empty, or a stamp and a known text.
  static const std::regex kWhole(
      R"(|[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [ -~]+)");
  std::string log = node.Read("HORAX.LOG");
  ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
  int started = 0;
  for (const std::string& line : Lines(log)) {
    EXPECT_TRUE(std::regex_match(line, kWhole)) << "torn line «" << line << "»";
    if (line.find("--- HORAX started") != std::string::npos) ++started;
  }
  EXPECT_EQ(started, 2 * kRuns);
  // The lock leaves nothing behind in the directory.
  EXPECT_EQ(node.List(),
            (std::vector<std::string>{
                "HORAX.CTL", "HORAX.DAT", "HORAX.LIM", "HORAX.LOG", "HORAX.LST",
                "LIMITS.FLG", "NEG.LST", "T-HIST.$01", "T-HIST.$02",
                "T-HIST.$03", "T-HIST.$04", "T-HIST.$05", "T-HIST.$06",
                "T-HIST.$07", "T-HIST.$08", "T-HIST.$09", "T-HIST.$10",
                "T-HIST.$11", "T-HIST.$12", "T-HIST.$13", "T-HIST.$14",
                "T-HIST.$15", "T-HIST.$16"}));
}

TEST(ConcurrencyE2eTest, AKilledRunLeavesNoLockBehind) {
  NodeDir node;
  node.Write("HORAX.CTL", "");
  node.Write("HORAX.LIM", Dos({"GROUPALL ALL 0", "GROUPIN *:*/*.* 0"}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes({2, 5020, 1, 0}, 5, kFlagInbound)}));
  std::vector<TotalsRecord> many;
  for (int i = 0; i < 200000; ++i) {
    many.push_back({{2, static_cast<std::uint16_t>(i / 1000),
                     static_cast<std::uint16_t>(i % 1000), 0}, 1, 1, 2});
  }
  node.Write("HORAX.DAT", TotalsBytes(many));
  StartedProcess slow = StartProcess(node.path(), {HoraxBinary()});
  // Until the run holds the lock: a look now and then, let go at once;
  // bounded, whatever the machine is doing.
  NativeFileSystem look(node.path());
  bool held = false;
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!held && std::chrono::steady_clock::now() < give_up) {
    held = look.TryLockNode() == kLockViolation;
    look.UnlockNode();
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  KillProcess(slow);
  RunResult killed = FinishProcess(slow);
  ASSERT_TRUE(held) << "the run never held the lock: " << killed.console;

  RunResult next = node.RunBinary({"STAT"});
  EXPECT_EQ(next.exit_code, 0) << next.console;
  EXPECT_EQ(WithoutBanner(next.console), "Creating statistics.\n");
}

}  // namespace
}  // namespace horax
