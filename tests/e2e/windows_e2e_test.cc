// The Windows programs in what only Windows has: the node lock as a file
// that one process at a time holds open, a batch file run by cmd.exe as a mailer runs it,
// drive letters and the NUL device in HORAX.CTL.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows_file_system.h"
#include "support/bytes.h"
#include "support/node_dir.h"

namespace horax {
namespace {

constexpr NodeAddress kRemote{2, 5020, 1000, 0};

// The full Windows path of a program, as a batch file can call it.
std::string WindowsPath(const std::string& path) {
  char full[MAX_PATH];
  DWORD size = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return size > 0 && size < MAX_PATH ? std::string(full, size) : path;
}

TEST(WindowsE2eTest, ARunWaitsWhileAnotherHoldsTheNode) {
  NodeDir node;
  node.Write("HORAX.DAT", TotalsBytes({{kRemote, 60, 0, 60}}));
  WindowsFileSystem other_run(node.path());
  ASSERT_EQ(other_run.TryLockNode(), kOk);
  StartedProcess stat = StartProcess(node.path(), {HoraxBinary(), "STAT"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(node.Exists("HORAX.STA")) << "STAT ran while the node was held";
  other_run.UnlockNode();
  RunResult r = FinishProcess(stat);
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(WithoutBanner(r.console), "Creating statistics.\n");
  EXPECT_TRUE(node.Exists("HORAX.STA"));
}

// A run killed while it holds the lock leaves it free: Windows closes, and
// so deletes, the lock's file of a process that ends.
TEST(WindowsE2eTest, ARunKilledWhileHoldingTheNodeLeavesItFree) {
  NodeDir node;
  node.Write("HORAX.CTL", "");
  node.Write("HORAX.LIM", Dos({"GROUPALL ALL 0", "GROUPIN *:*/*.* 0"}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes(kRemote, 5, kFlagInbound)}));
  std::vector<TotalsRecord> many;
  for (int i = 0; i < 400000; ++i) {
    NodeAddress address{2, static_cast<std::uint16_t>(i / 1000),
                        static_cast<std::uint16_t>(i % 1000), 0};
    many.push_back({address, 1, 1, 2});
  }
  node.Write("HORAX.DAT", TotalsBytes(many));
  StartedProcess slow = StartProcess(node.path(), {HoraxBinary()});
  // Until the run holds the lock: a look now and then, let go at once.
  WindowsFileSystem look(node.path());
  bool held = false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!held && std::chrono::steady_clock::now() < give_up) {
    held = look.TryLockNode() == kLockViolation;
    look.UnlockNode();
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  KillProcess(slow);
  RunResult killed = FinishProcess(slow);
  ASSERT_TRUE(held) << "the run never held the lock: " << killed.console;
  EXPECT_NE(killed.exit_code, 0);

  EXPECT_EQ(look.TryLockNode(), kOk);
  look.UnlockNode();
  RunResult next = node.RunBinary({"STAT"});
  EXPECT_EQ(next.exit_code, 0) << next.console;
  EXPECT_EQ(WithoutBanner(next.console), "Creating statistics.\n");
}

// The batch of the README, run by cmd.exe after each session with the task
// number: the exit code reaches ERRORLEVEL, and the flag file tells that a
// list changed.
TEST(WindowsE2eTest, TheMailersBatchFileActsOnExitCodeAndFlag) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "FLAG LIMITS.FLG"}));
  node.Write("HORAX.LIM", Dos({"LIMITALL ALL 5400"}));
  node.Write("T-HIST.$01",
             HistoryBytes({SessionBytes(kRemote, 5401, kFlagInbound)}));
  node.Write("AFTERSES.BAT",
             Dos({"@echo off",
                  "rem AFTERSES.BAT: run by the mailer after every session",
                  "cd /d \"" + node.path() + "\"",
                  "\"" + WindowsPath(HoraxBinary()) + "\" %1 >NUL",
                  "if errorlevel 1 echo HORAX failed after a session of task "
                  "%1 >> HORAXERR.TXT",
                  "if not exist LIMITS.FLG goto done", "del LIMITS.FLG",
                  "echo lists reloaded>> RELOADS.TXT", ":done"}));
  for (const char* task : {"1", "2"}) {  // task 2 has no history file
    // cmd.exe ends with the ERRORLEVEL the batch left; only the files tell.
    RunResult r =
        RunProcess(node.path(), {"cmd.exe", "/c", "AFTERSES.BAT", task});
    EXPECT_EQ(r.console, "") << task;
  }
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({" 2:5020/1000.0"}));
  EXPECT_FALSE(node.Exists("LIMITS.FLG"));
  EXPECT_EQ(node.Read("RELOADS.TXT"), Dos({"lists reloaded"}));
  EXPECT_EQ(node.Read("HORAXERR.TXT"),
            Dos({"HORAX failed after a session of task 2 "}));
}

// A drive letter starts an absolute path on Windows, and NUL is the device
// that swallows the log.
TEST(WindowsE2eTest, DriveLettersAndTheNulDevice) {
  NodeDir node;
  node.MakeDir("TMAIL");
  node.Write("TMAIL/T-HIST.$01",
             HistoryBytes({SessionBytes(kRemote, 5401, kFlagInbound)}));
  const std::string syspath = WindowsPath(node.PathOf("TMAIL"));
  ASSERT_EQ(syspath[1], ':') << syspath;
  node.Write("HORAX.CTL", Dos({"SYSPATH " + syspath, "LOG NUL"}));
  node.Write("HORAX.LIM", Dos({"LIMITALL ALL 5400"}));
  RunResult r = node.RunBinary({});
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(WithoutBanner(r.console), "");
  EXPECT_EQ(node.Read("HORAX.LST"), Dos({" 2:5020/1000.0"}));
  EXPECT_EQ(ParseTotals(node.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{kRemote, 5401, 0, 5401}}));
  EXPECT_EQ(node.List(),
            (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LIM",
                                      "HORAX.LST", "TMAIL"}));
}

}  // namespace
}  // namespace horax
