#include "session/session_tool.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/session_usage.h"
#include "support/test_platform.h"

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

struct Result {
  int code;
  std::string console;
};

Result RunTool(FakeFileSystem& files, const std::vector<std::string>& args) {
  RecordingConsole console;
  FixedClock clock;
  int code = RunSessionTool(args, Platform{files, console, clock});
  EXPECT_FALSE(files.node_locked());
  return {code, console.text()};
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
      {{"--account", "1", "F", "2:5020/1000", "900"},
       "Expected 6 arguments, got 5."},
      {{"--account", "256", "F", "2:5020/1000", "900", "in"},
       "Bad TASK: 256"},
      {{"--account", "RESET", "F", "2:5020/1000", "900", "in"},
       "Bad TASK: RESET"},
      {{"--account", "1", "F", "2:5020/1000", "900", "both"},
       "Bad direction: both (in or out)"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    Result r = RunTool(files, c.args);
    EXPECT_EQ(r.code, 2) << c.complaint;
    EXPECT_EQ(r.console, c.complaint + "\n" + kSessionUsage);
    EXPECT_TRUE(files.FileNames().empty()) << c.complaint;
  }
}

TEST(SessionToolTest, HelpShowsTheUsage) {
  for (const char* word : {"-h", "--help", "/?"}) {
    FakeFileSystem files;
    Result r = RunTool(files, {word});
    EXPECT_EQ(r.code, 0) << word;
    EXPECT_EQ(r.console, kSessionUsage) << word;
  }
}

TEST(SessionToolTest, AppendsTheSessionAndSaysSo) {
  FakeFileSystem files;
  Result first = RunTool(files, {"T-HIST.$01", "2:5020/1000", "900", "in"});
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.console,
            "Inbound session of 900 seconds with 2:5020/1000.0 written to new "
            "T-HIST.$01.\n");
  Result second =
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
      {"TMAIL", "Error opening TMAIL (error 5)."},
      {"NODIR\\T-HIST.$01", "Error opening NODIR\\T-HIST.$01 (error 3)."},
      {"HORAX.LST",
       "HORAX.LST is no history file (its first two bytes are not the marker "
       "241); the file is left as it was."},
  };
  for (const Case& c : cases) {
    Result r = RunTool(files, {c.file, "1:2/3", "60", "in"});
    EXPECT_EQ(r.code, 1) << c.file;
    EXPECT_EQ(r.console, c.message + "\n");
  }
  EXPECT_EQ(files.GetFile("HORAX.LST"), " 1:2/3.0\r\n");
}

// --account: appended and accounted under one hold of the node lock, with
// the run's banner, lines and exit code; nothing is run when the session
// cannot be written, and nothing written while another run holds the lock.
TEST(SessionToolTest, AccountAppendsAndRunsHorax) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", Dos({"ADDRESS 2:5020/1234.0", "SYSPATH HIST"}));
  files.SetFile("HORAX.LIM", Dos({"LIST OVER.LST", "LIMITALL ALL 600"}));
  files.AddDirectory("HIST");
  const std::vector<std::string> args{"--account", "7",   "HIST\\T-HIST.$07",
                                      "2:5020/1000", "700", "in"};
  Result r = RunTool(files, args);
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

  // A session that cannot be written is not accounted.
  r = RunTool(files, {"--account", "7", "NODIR\\T-HIST.$07", "2:5020/1000",
                      "700", "in"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.console, "Error opening NODIR\\T-HIST.$07 (error 3).\n");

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

}  // namespace
}  // namespace horax
