// The crash sweep: a run killed at any moment leaves a node that works. For
// a normal run, a RESET and a STAT, the run dies before its k-th file
// operation, for every k, as a kill would stop it: nothing after that point
// happens, not even a close. Then HORAX runs again on the same files. After
// the kill and after the next run, HORAX.DAT holds every record it held
// (the session's own accounted no more often than the runs could), no list
// loses a line or ends in the middle of one, and a negated list begins with
// "All". Real kills of the binary at random moments of runs over a large
// node follow.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "platform/native.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"
#include "sweep_node.h"

namespace horax {
namespace {

// Only the node's own files, and the temporaries of the lists, the flag and
// the report that a killed run may leave behind, are in the directory.
void CheckNames(const NodeDir& node, const std::string& what) {
  for (const std::string& name : node.List()) {
    bool known = name == "HORAX.STA" || name == "LIMITS.FLG" ||
                 name == "NEG.LS$" || name == "LIMITS.FL$" ||
                 name == "HORAX.ST$" ||
                 SweepFiles("").count(name) != 0;
    EXPECT_TRUE(known) << what << ": " << name;
  }
}

TEST(CrashSweepE2eTest, EveryKillLeavesANodeThatWorks) {
  int tried = 0;
  for (const Scenario& s : SweepScenarios()) {
    std::string clean_report;
    int operations = 0;
    {
      NodeDir clean;
      operations = CountOperations(s, clean);
      clean_report = clean.Read("HORAX.STA");
    }
    ASSERT_GT(operations, 0) << s.name;
    // k = operations + 1 is the run that was not killed at all.
    for (int k = 1; k <= operations + 1; ++k) {
      NodeDir node;
      PrepareNode(node, s.files);
      std::string what =
          std::string(s.name) + ", killed before operation " + std::to_string(k);
      {
        // The file layer closes what is left open when it goes, as the
        // kernel does for a killed process; closing writes nothing.
        NativeFileSystem real(node.path());
        FaultyFileSystem dying(real);
        dying.CrashAtOperation(k);
        node.Run(s.args, &dying);
      }
      CheckSweepNode(s, node, 0, 1, what);
      CheckNames(node, what);

      RunResult next = node.Run(s.args);
      what += ", then run again";
      EXPECT_EQ(next.exit_code, 0) << what << "\n" << next.console;
      // The next run accounts the same newest session once more.
      CheckSweepNode(s, node, 1, 2, what);
      CheckNames(node, what);
      if (s.run == SweepRun::kNormal) {
        EXPECT_EQ(node.Read("NEG.LST").substr(0, 5), "All\r\n") << what;
      } else if (s.run == SweepRun::kReset) {
        // HORAX.LST is named by no LIST line: RESET leaves it.
        EXPECT_EQ(node.List(), (std::vector<std::string>{
                                   "HORAX.CTL", "HORAX.LIM", "HORAX.LOG",
                                   "HORAX.LST", "NEG.LST", "T-HIST.$03"}))
            << what;
        EXPECT_EQ(node.Read("NEG.LST"), "All\r\n") << what;
      } else {
        EXPECT_EQ(node.Read("HORAX.STA"), clean_report) << what;
      }
      ++tried;
    }
  }
  std::cout << "kill points tried: " << tried << "\n";
  RecordProperty("kill_points", tried);
}

// A large node: many records before the session's, so that a run spends its
// time in the search, the group sums and the log.
Files LargeNode() {
  Files files = SweepFiles("");
  std::vector<TotalsRecord> records;
  for (std::uint32_t i = 0; i < 40000; ++i) {
    records.push_back({{3, static_cast<std::uint16_t>(i / 1000),
                        static_cast<std::uint16_t>(i % 1000), 0},
                       60,
                       30,
                       90});
  }
  records.push_back({kSweepSession, 500, 40, 540});
  files["HORAX.DAT"] = TotalsBytes(records);
  files.erase("NEG.LST");
  return files;
}

TEST(CrashSweepE2eTest, RealKillsAtRandomMoments) {
  const Scenario s{"large node", {"3"}, SweepRun::kNormal, LargeNode()};
  auto started = std::chrono::steady_clock::now();
  {
    NodeDir node;
    PrepareNode(node, s.files);
    ASSERT_EQ(node.RunBinary(s.args).exit_code, 0);
  }
  const auto run_micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, run_micros);
  for (int kill_number = 1; kill_number <= 8; ++kill_number) {
    NodeDir node;
    PrepareNode(node, s.files);
    const long after = moment(random);
    const std::string what = "seed " + std::to_string(seed) + ", killed " +
                             std::to_string(after) + " us into a run of " +
                             std::to_string(run_micros) + " us";
    StartedProcess run = StartProcess(node.path(), {HoraxBinary(), "3"});
    std::this_thread::sleep_for(std::chrono::microseconds(after));
    KillProcess(run);
    FinishProcess(run);
    CheckSweepNode(s, node, 0, 1, what);
    CheckNames(node, what);
    RunResult next = node.RunBinary(s.args);
    EXPECT_EQ(next.exit_code, 0) << what << "\n" << next.console;
    CheckSweepNode(s, node, 1, 2, what + ", then run again");
    EXPECT_EQ(node.Read("NEG.LST").substr(0, 5), "All\r\n") << what;
  }
}

}  // namespace
}  // namespace horax
