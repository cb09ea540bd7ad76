#include "session/session_tool.h"

#include <gtest/gtest.h>

#include "runtime/node_owner.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/session_usage.h"
#include "support/test_platform.h"
#include "support/tool_run.h"

namespace horax {
namespace {

// A record as the tool writes it: the fields, all other bytes zero.
std::string ZeroFilledRecord(const NodeAddress& a, std::int32_t duration,
                             std::uint16_t flags) {
  std::string r = SessionBytes(a, duration, flags);
  for (std::size_t i = 0; i < r.size(); ++i) {
    bool field = i < 8 || (i >= 12 && i < 16) || (i >= 26 && i < 28);
    if (!field) r[i] = '\0';
  }
  return r;
}

ToolResult RunTool(FakeFileSystem& files,
                   const std::vector<std::string>& args) {
  return RunToolOn(RunSessionTool, files, args);
}

TEST(SessionToolTest, BadArgumentsShowTheUsageAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const Case cases[] = {
      {{}, "Expected 4 arguments, got 0."},
      {{"T-HIST.$01", "2:5020/1000", "900"}, "Expected 4 arguments, got 3."},
      {{"T-HIST.$01", "2:5020/1000", "900", "in", "x"},
       "Expected 4 arguments, got 5."},
      {{"  ", "2:5020/1000", "900", "in"}, "No FILE given."},
      {{"F", "2:5020", "900", "in"}, "Bad ADDRESS: 2:5020"},
      {{"F", "5020/1000", "900", "in"}, "Bad ADDRESS: 5020/1000"},
      {{"F", "2/5020:1000", "900", "in"}, "Bad ADDRESS: 2/5020:1000"},
      {{"F", "2:5020/1000.", "900", "in"}, "Bad ADDRESS: 2:5020/1000."},
      {{"F", "2:5020/1000.1.2", "900", "in"}, "Bad ADDRESS: 2:5020/1000.1.2"},
      {{"F", "2:5020/65536", "900", "in"}, "Bad ADDRESS: 2:5020/65536"},
      {{"F", "2:-1/1", "900", "in"}, "Bad ADDRESS: 2:-1/1"},
      {{"F", "2:+1/1", "900", "in"}, "Bad ADDRESS: 2:+1/1"},
      {{"F", "2: 50/1", "900", "in"}, "Bad ADDRESS: 2: 50/1"},
      {{"F", "2:5020/1000 ", "900", "in"}, "Bad ADDRESS: 2:5020/1000 "},
      {{"F", "2:*/1", "900", "in"}, "Bad ADDRESS: 2:*/1"},
      {{"F", "2:5020/1000", "-5", "in"}, "Bad SECONDS: -5"},
      {{"F", "2:5020/1000", "+5", "in"}, "Bad SECONDS: +5"},
      {{"F", "2:5020/1000", "1.5", "in"}, "Bad SECONDS: 1.5"},
      {{"F", "2:5020/1000", "$10", "in"}, "Bad SECONDS: $10"},
      {{"F", "2:5020/1000", "", "in"}, "Bad SECONDS: "},
      {{"F", "2:5020/1000", "2147483648", "in"}, "Bad SECONDS: 2147483648"},
      {{"F", "2:5020/1000", "99999999999", "in"}, "Bad SECONDS: 99999999999"},
      {{"F", "2:5020/1000", "900", "inbound"},
       "Bad direction: inbound (in or out)"},
      {{"F", "2:5020/1000", "900", ""}, "Bad direction:  (in or out)"},
      {{"--account", "1", "2:5020/1000", "900"},
       "Expected 5 arguments, got 4."},
      {{"--account", "1", "F", "2:5020/1000", "900", "in", "x"},
       "Expected 5 arguments, got 7."},
      {{"--account", "1", "F", "2:5020/1000", "900"}, "Bad ADDRESS: F"},
      {{"--account", "1", " ", "2:5020/1000", "900", "in"}, "No FILE given."},
      {{"--account", "-1", "2:5020/1000", "900", "in"}, "Bad TASK: -1"},
      {{"--account", "256", "F", "2:5020/1000", "900", "in"}, "Bad TASK: 256"},
      {{"--account", "RESET", "F", "2:5020/1000", "900", "in"},
       "Bad TASK: RESET"},
      {{"--account", "1", "F", "2:5020/1000", "900", "both"},
       "Bad direction: both (in or out)"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    ToolResult r = RunTool(files, c.args);
    EXPECT_EQ(r.code, 2) << c.complaint;
    EXPECT_EQ(r.console, c.complaint + "\n" + kSessionUsage);
    EXPECT_TRUE(files.FileNames().empty()) << c.complaint;
  }
}

TEST(SessionToolTest, HelpShowsTheUsage) {
  for (const char* word : {"-h", "--help", "/?"}) {
    FakeFileSystem files;
    ToolResult r = RunTool(files, {word});
    EXPECT_EQ(r.code, 0) << word;
    EXPECT_EQ(r.console, kSessionUsage) << word;
  }
}

TEST(SessionToolTest, AppendsTheSessionAndSaysSo) {
  FakeFileSystem files;
  ToolResult first = RunTool(files, {"T-HIST.$01", "2:5020/1000", "900", "in"});
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.console,
            "Inbound session of 900 seconds with 2:5020/1000.0 written to new "
            "T-HIST.$01.\n");
  ToolResult second =
      RunTool(files, {"t-hist.$01", "00002:5020/1000.01", "0", "OuT"});
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.console,
            "Outbound session of 0 seconds with 2:5020/1000.1 appended to "
            "t-hist.$01.\n");
  EXPECT_EQ(files.GetFile("T-HIST.$01"),
            HistoryBytes({ZeroFilledRecord({2, 5020, 1000, 0}, 900, 1),
                          ZeroFilledRecord({2, 5020, 1000, 1}, 0, 2)}));
}

TEST(SessionToolTest, FileFailuresEndWithOne) {
  FakeFileSystem files;
  files.AddDirectory("TMAIL");
  files.SetFile("HORAX.LST", " 1:2/3.0\r\n");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"TMAIL", "Error opening TMAIL: Permission denied."},
      {"NODIR\\T-HIST.$01",
       "Error opening NODIR\\T-HIST.$01: No such file or directory."},
      {"HORAX.LST",
       "HORAX.LST is no history file (its first two bytes are not the marker "
       "241); the file is left as it was."},
  };
  for (const Case& c : cases) {
    ToolResult r = RunTool(files, {c.file, "1:2/3", "60", "in"});
    EXPECT_EQ(r.code, 1) << c.file;
    EXPECT_EQ(r.console, c.message + "\n");
  }
  EXPECT_EQ(files.GetFile("HORAX.LST"), " 1:2/3.0\r\n");
}

// --account: appended to the history file horax TASK reads and accounted
// under one hold of the node lock, with the run's banner, lines and exit
// code; nothing is run when the session cannot be written, and nothing
// written while another run holds the lock.
TEST(SessionToolTest, AccountAppendsAndRunsHorax) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST"}));
  files.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 600"}));
  files.AddDirectory("HIST");
  const std::vector<std::string> args{"--account", "7", "2:5020/1000", "700",
                                      "in"};
  ToolResult r = RunTool(files, args);
  EXPECT_EQ(r.code, 0) << r.console;
  EXPECT_TRUE(r.console.starts_with(
      "Inbound session of 700 seconds with 2:5020/1000.0 written to new "
      "HIST\\T-HIST.$07.\n"))
      << r.console;
  EXPECT_NE(r.console.find("Session time limits for FidoNet nodes"),
            std::string::npos);  // the banner of the run
  EXPECT_EQ(files.GetFile("OVER.LST"), Dos({" 2:5020/1000.0"}));
  EXPECT_EQ(files.GetFile("HORAX.DAT"),
            TotalsBytes({{{2, 5020, 1000, 0}, 700, 0, 700}}));

  // The run's exit code: HORAX.DAT a directory now.
  FakeFileSystem failing = files;
  ASSERT_EQ(failing.Erase("HORAX.DAT"), kOk);
  failing.AddDirectory("HORAX.DAT");
  r = RunTool(failing, args);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.console.ends_with("Error opening HORAX.DAT\n")) << r.console;

  // A session that cannot be written is not accounted: SYSPATH names a
  // directory that is not there, or HORAX.CTL cannot be read at all.
  FakeFileSystem no_history = files;
  no_history.SetFile("HORAX.CTL", Dos({"SYSPATH NODIR"}));
  r = RunTool(no_history, args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.console,
            "Error opening NODIR\\T-HIST.$07: No such file or directory.\n");
  FakeFileSystem no_control = files;
  ASSERT_EQ(no_control.Erase("HORAX.CTL"), kOk);
  const std::vector<std::string> before = no_control.FileNames();
  r = RunTool(no_control, args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.console,
            "Cannot read HORAX.CTL: No such file or directory; the history "
            "file of horax 7 is not known, and nothing was written.\n");
  EXPECT_EQ(no_control.FileNames(), before);

  // Another run holds the node: nothing is written.
  files.set_lock_held_elsewhere(true);
  const std::string history = files.GetFile("HIST\\T-HIST.$07");
  r = RunTool(files, args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.console,
            "Another HORAX run holds the node directory; gave up after 60 "
            "seconds.\n");
  EXPECT_EQ(files.GetFile("HIST\\T-HIST.$07"), history);
}

// A FILE given to --account is taken when it is the file horax TASK reads,
// however it is spelt; any other is refused with 3 and nothing is written,
// the history file horax reads named. Without this, a mailer writing one
// file while HORAX.CTL names another had horax account an old record of
// the other again after every session.
TEST(SessionToolTest, AccountTakesOnlyTheHistoryFileHoraxReads) {
  FakeFileSystem node;
  node.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST"}));
  node.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 600000"}));
  node.AddDirectory("HIST");
  // An old session of 2:5030/7 in the file horax reads.
  node.SetFile("HIST\\T-HIST.$01",
               HistoryBytes({ZeroFilledRecord({2, 5030, 7, 0}, 600, 1)}));
  struct Case {
    std::string file;
    bool taken;
  };
  const Case cases[] = {
      {"HIST\\T-HIST.$01", true},   {"hist/t-hist.$01", true},
      {"HIST/T-HIST.$01", true},    {"T-HIST.$01", false},
      {"HIST\\T-HIST.$02", false},  {"HIST", false},
      {"NODIR\\T-HIST.$01", false},
  };
  for (const Case& c : cases) {
    FakeFileSystem files = node;
    const std::vector<std::string> names = files.FileNames();
    ToolResult r =
        RunTool(files, {"--account", "1", c.file, "2:5020/1000", "900", "in"});
    if (c.taken) {
      EXPECT_EQ(r.code, 0) << c.file << "\n" << r.console;
      EXPECT_TRUE(r.console.starts_with(
          "Inbound session of 900 seconds with 2:5020/1000.0 appended to " +
          c.file + ".\n"))
          << r.console;
      EXPECT_EQ(files.GetFile("HORAX.DAT"),
                TotalsBytes({{{2, 5020, 1000, 0}, 900, 0, 900}}))
          << c.file;
      continue;
    }
    EXPECT_EQ(r.code, kSessionToolNotTheHistoryFile) << c.file;
    EXPECT_EQ(r.console, c.file +
                             " is not the history file that horax 1 reads: "
                             "that is HIST\\T-HIST.$01 (SYSPATH of HORAX.CTL); "
                             "nothing was written.\n");
    EXPECT_EQ(files.FileNames(), names) << c.file;
    EXPECT_EQ(files.GetFile("HIST\\T-HIST.$01"),
              node.GetFile("HIST\\T-HIST.$01"));
  }
}

// Run by root in the node directory of another user, the tool makes and
// changes nothing there, in either form, and says as whom to run it.
TEST(SessionToolTest, RootInAnotherUsersNodeWritesNothing) {
  const std::vector<std::string> forms[] = {
      {"--account", "1", "2:5020/1000", "900", "in"},
      {"--account", "1", "T-HIST.$01", "2:5020/1000", "900", "in"},
      {"T-HIST.$01", "2:5020/1000", "900", "in"},
  };
  for (const std::vector<std::string>& args : forms) {
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0"}));
    files.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 60"}));
    files.set_foreign_node_owner("ftn");
    ToolResult r = RunTool(files, args);
    EXPECT_EQ(r.code, kSessionToolFileError);
    EXPECT_EQ(r.console, ForeignNodeLine("ftn", "horax-session", args) + "\n");
    EXPECT_EQ(files.FileNames(),
              (std::vector<std::string>{"HORAX.CTL", "HORAX.LIM"}));
  }
}

}  // namespace
}  // namespace horax
