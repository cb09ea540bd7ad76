// Runs of the built horax-gate on the lists that the built horax writes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/native.h"
#include "support/bytes.h"
#include "support/node_dir.h"
#include "support/system_words.h"

namespace horax {
namespace {

RunResult RunTool(const NodeDir& node, const char* binary,
                  std::vector<std::string> args) {
  args.insert(args.begin(), binary);
  return RunProcess(node.path(), args);
}

RunResult Gate(const NodeDir& node, std::vector<std::string> args) {
  return RunTool(node, HORAX_GATE_BINARY_PATH, std::move(args));
}

void Session(const NodeDir& node, const std::string& address,
             const std::string& seconds, const std::string& direction) {
  ASSERT_EQ(RunTool(node, HORAX_SESSION_BINARY_PATH,
                    {"T-HIST.$01", address, seconds, direction})
                .exit_code,
            0);
  RunResult horax = node.RunBinary({"1"});
  ASSERT_EQ(horax.exit_code, 0) << horax.console;
}

TEST(GateToolE2eTest, RefusesWhatHoraxPutsOnItsLists) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "SYSPATH ."}));
  node.Write("HORAX.LIM",
             Dos({"LIST OVER.LST", "LIMITALL ALL 600", "PREFIX HOLD",
                  "GROUPALL :5030/*.* !:5030/9 600", "PREFIX", "!LIST FREE.LST",
                  "LIMITALL 1000.* 600"}));
  Session(node, "2:5020/1000.1", "900", "in");
  Session(node, "2:5030/7", "700", "out");
  ASSERT_EQ(node.Read("OVER.LST"),
            Dos({" 2:5020/1000.1", " 2:5030/7.0", "HOLD  :5030/*.* !:5030/9"}));
  ASSERT_EQ(node.Read("FREE.LST"), Dos({"All", " !2:5020/1000.1"}));

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string console;
  };
  const Case cases[] = {
      {{"OVER.LST", "--", "2:5020/1000.1"},
       1,
       "2:5020/1000.1 is on OVER.LST\n"},
      {{"FREE.LST", "--", "2:5020/1000.1"},
       1,
       "2:5020/1000.1 is not allowed by FREE.LST\n"},
      {{"OVER.LST", "FREE.LST", "--", "2:5030/8.2"},
       1,
       "2:5030/8.2 is on OVER.LST\n"},
      {{"OVER.LST", "FREE.LST", "--", "2:5020/1000", "2:5030/9"}, 0, ""},
      {{"OVER.LST", "--", "2:5020/1000.1@fidonet"}, 2, ""},
  };
  for (const Case& c : cases) {
    RunResult r = Gate(node, c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.console;
    if (c.code != 2) {
      EXPECT_EQ(r.console, c.console);
    }
  }

  // A new month: nobody is refused.
  ASSERT_EQ(node.RunBinary({"RESET"}).exit_code, 0);
  RunResult r = Gate(node, {"OVER.LST", "FREE.LST", "--", "2:5020/1000.1"});
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(r.console, "");

  // Without HORAX.CTL the gate cannot tell: 2, and the mailer lets in.
  node.Remove("HORAX.CTL");
  r = Gate(node, {"OVER.LST", "--", "2:5020/1000.1"});
  EXPECT_EQ(r.exit_code, 2);
  const std::string words =
      WordsForOpening(node.path(), "HORAX.CTL", OpenMode::kReadOnly);
#ifndef _WIN32
  EXPECT_EQ(words, "No such file or directory");
#endif
  EXPECT_EQ(r.console, "Cannot read HORAX.CTL: " + words + ".\n");
}

// A list is the file its name opens: a negated list named to the gate as
// "./FREQ.LST", "freq.lst", a path from the root or a link is read as the
// negated list HORAX.LIM names, however HORAX.LIM spells it. A list that
// HORAX.LIM does not name is not read as anything, and the gate says so.
TEST(GateToolE2eTest, ListsAreFoundByTheFileTheirNameOpens) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  node.Write("FREQ.LST", Dos({"All", " !2:5020/1000.0"}));
  node.Write("BAN.LST", Dos({" 2:5020/666.0"}));
  std::vector<std::string> names = {"FREQ.LST", "./FREQ.LST", "freq.lst",
                                    node.PathOf("FREQ.LST")};
#ifndef _WIN32
  ASSERT_EQ(symlink("FREQ.LST", node.PathOf("F-LINK").c_str()), 0);
  names.push_back("F-LINK");
#endif
  for (const char* named : {"!LIST FREQ.LST", "!LIST ./freq.lst"}) {
    node.Write("HORAX.LIM", Dos({named, "LIMITALL ALL 60"}));
    for (const std::string& name : names) {
      RunResult r = Gate(node, {name, "--", "2:5020/1000"});
      EXPECT_EQ(r.exit_code, 1) << named << ", " << name;
      EXPECT_EQ(r.console, "2:5020/1000.0 is not allowed by " + name + "\n");
      r = Gate(node, {name, "--", "2:5020/2000"});
      EXPECT_EQ(r.exit_code, 0) << named << ", " << name << r.console;
    }
  }
  RunResult r = Gate(node, {"BAN.LST", "FREQ.LST", "--", "2:5020/666"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.console,
            "BAN.LST is no list of HORAX.LIM (no LIST or !LIST line names "
            "it): it is not read.\n");
}

// An operator's own line, without the blank HORAX writes, refuses as an
// entry does.
TEST(GateToolE2eTest, AnEntryTypedByHandRefuses) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  node.Write("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 600"}));
  node.Write("OVER.LST", Dos({" 2:5020/1000.0", "2:5020/7001.0"}));
  RunResult r = Gate(node, {"OVER.LST", "--", "2:5020/7001"});
  EXPECT_EQ(r.exit_code, 1) << r.console;
  EXPECT_EQ(r.console, "2:5020/7001.0 is on OVER.LST\n");
}

#ifndef _WIN32
// The state letter of a process in /proc, or 0 when it cannot be read.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)),
                   std::istreambuf_iterator<char>());
  std::size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size()
             ? 0
             : text[paren + 2];
}

// A run appends " 2:5020/34" and has written " 2:5020/3" of it when the gate
// starts: the gate waits for the run's node lock and reads the whole entry,
// never refusing 2:5020/3, which is on no list.
TEST(GateToolE2eTest, WaitsForAnEntryBeingWritten) {
  NodeDir node;
  node.Write("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
  node.Write("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 600"}));
  node.Write("OVER.LST", Dos({" 2:5020/1.0"}) + " 2:5020/3");
  NativeFileSystem run(node.path());
  ASSERT_EQ(run.TryLockNode(), kOk);
  StartedProcess gate = StartProcess(
      node.path(), {HORAX_GATE_BINARY_PATH, "OVER.LST", "--", "2:5020/3"});
  // Until the gate sleeps, waiting for the lock (or 10 s at most: the
  // answer must be the same whenever it reads).
  for (int i = 0; i < 1000 && ProcessState(gate.pid) != 'S'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  {
    std::ofstream list(node.PathOf("OVER.LST"),
                       std::ios::binary | std::ios::app);
    list << "4\r\n";
  }
  run.UnlockNode();
  RunResult r = FinishProcess(gate);
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(Gate(node, {"OVER.LST", "--", "2:5020/34"}).exit_code, 1);
}
#endif

}  // namespace
}  // namespace horax
