/*
 * Checks how command words become a mode and task number, then runs the whole driver on fake
 * files, console and clock. The runs go through RunMain and are judged by exit code, console
 * output and the names of the files left behind. ScriptConsole keeps the exact order of calls and
 * can fail a chosen one, while RecordingConsole serves where the final text and colour are enough.
 * The list of banner calls is shared: a good run must match it whole, a failing run up to the call
 * that failed.
 */
#include "run/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/node_dir.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// Gives the mode as a word, so that a failed comparison prints "reset" and not a bare enum value.
const char* ModeName(RunMode mode) {
  switch (mode) {
    case RunMode::kNormal:
      return "normal";
    case RunMode::kReset:
      return "reset";
    case RunMode::kStat:
      return "stat";
    case RunMode::kHelp:
      return "help";
    case RunMode::kBadCommandLine:
      return "bad";
  }
  return "?";
}

// The task numbers show the cut to eight bits: "256" gives 0, "-$10" is -16 and gives 240,
// "2147483647" ends in 0xFF and gives 255. "2147483648" is one past the 32-bit maximum, so it is
// no number and the task stays 1. A help switch counts only as the sole word: "/?" with "x" after
// it is a bad command line.
TEST(DriverTest, ParseCommandLine) {
  const struct {
    std::vector<std::string> words;
    RunMode mode;
    int task;
  } cases[] = {
      {{}, RunMode::kNormal, 1},
      {{"7"}, RunMode::kNormal, 7},
      {{"0"}, RunMode::kNormal, 0},
      {{"300"}, RunMode::kNormal, 44},
      {{"256"}, RunMode::kNormal, 0},
      {{"255"}, RunMode::kNormal, 255},
      {{"-5"}, RunMode::kNormal, 251},
      {{"-1"}, RunMode::kNormal, 255},
      {{"$1F"}, RunMode::kNormal, 31},
      {{"$1f"}, RunMode::kNormal, 31},
      {{"-$10"}, RunMode::kNormal, 240},
      {{"$FFFFFFFF"}, RunMode::kNormal, 255},
      {{"2147483647"}, RunMode::kNormal, 255},
      {{"-2147483648"}, RunMode::kNormal, 0},
      {{"2147483648"}, RunMode::kNormal, 1},
      {{"12A"}, RunMode::kNormal, 1},
      {{"1.5"}, RunMode::kNormal, 1},
      {{"HELP"}, RunMode::kNormal, 1},
      {{"+"}, RunMode::kNormal, 1},
      {{"$"}, RunMode::kNormal, 1},
      {{"RESETX"}, RunMode::kNormal, 1},
      {{"RESET"}, RunMode::kReset, 1},
      {{"reset"}, RunMode::kReset, 1},
      {{"Reset"}, RunMode::kReset, 1},
      {{"STAT"}, RunMode::kStat, 1},
      {{"stat"}, RunMode::kStat, 1},
      {{"/?"}, RunMode::kHelp, 1},
      {{"-?"}, RunMode::kHelp, 1},
      {{"/h"}, RunMode::kHelp, 1},
      {{"-h"}, RunMode::kHelp, 1},
      {{"/H"}, RunMode::kHelp, 1},
      {{"-H"}, RunMode::kHelp, 1},
      {{"?"}, RunMode::kNormal, 1},
      {{"/?", "x"}, RunMode::kBadCommandLine, 1},
      {{"7", "8"}, RunMode::kBadCommandLine, 1},
      {{"RESET", "STAT"}, RunMode::kBadCommandLine, 1},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += "«" + w + "» ";
    CommandLine command = ParseCommandLine(c.words);
    EXPECT_STREQ(ModeName(command.mode), ModeName(c.mode)) << shown;
    EXPECT_EQ(command.task_number, c.task) << shown;
  }
}

// A console that keeps every call in order, and can fail one of them.
class ScriptConsole : public Console {
 public:
  // Calls are numbered from 1, so the default 0 matches none and every call succeeds.
  explicit ScriptConsole(int fail_call = 0, DosError error = kOk)
      : fail_call_(fail_call), error_(error) {}
  DosError Clear() override { return Note("clear"); }
  DosError SetColour(int colour) override {
    return Note("colour " + std::to_string(colour));
  }
  DosError Write(std::string_view text) override {
    return Note("write «" + std::string(text) + "»");
  }
  DosError WriteLine(std::string_view text) override {
    return Note("line «" + std::string(text) + "»");
  }
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  DosError Note(std::string call) {
    // Just the one call fails and the later ones succeed again. That lets the error message that
    // follows a failed banner call reach the list. The failed call is kept too, marked as such.
    if (++count_ == fail_call_) {
      calls_.push_back("failed " + call);
      return error_;
    }
    calls_.push_back(std::move(call));
    return kOk;
  }
  int fail_call_;
  DosError error_;
  int count_ = 0;
  std::vector<std::string> calls_;
};

// One clear, then a colour and a text for each of the five pieces, eleven calls in all. "colour 7"
// stands twice because the colour is set for each piece, even when it does not change.
const std::vector<std::string> kBannerCalls = {
    "clear",
    "colour 15",
    "write «HORAX 0.90beta. Release Candidate #1»",
    "colour 11",
    "line «   Session time limits for FidoNet nodes»",
    "colour 14",
    "line «Written by the HORAX developers for node operators.»",
    "colour 7",
    "write «Compiled 14/03/1998.»",
    "colour 7",
    "line «»",
};

TEST(DriverTest, BannerIsThreeLinesAndLeavesLightGrey) {
  FakeFileSystem files;
  ScriptConsole console;
  FixedClock clock;
  // The exit codes are written as plain numbers here, so a changed constant shows up as a failure.
  EXPECT_EQ(RunMain({"/?"}, Platform{files, console, clock}), 5);
  std::vector<std::string> expected = kBannerCalls;
  expected.push_back("line «Just run HORAX.EXE after each session.»");
  expected.push_back("line «Command line switch RESET can be used to reset»");
  expected.push_back("line «all time limits to 0»");
  EXPECT_EQ(console.calls(), expected);

  // Two words make a bad command line, which gives a second run with the same banner but another
  // text and code after it.
  RecordingConsole recording;
  EXPECT_EQ(RunMain({"a", "b"}, Platform{files, recording, clock}), 4);
  EXPECT_EQ(recording.colour(), kLightGrey);
  EXPECT_EQ(recording.text(),
            "HORAX 0.90beta. Release Candidate #1   Session time limits for "
            "FidoNet nodes\n"
            "Written by the HORAX developers for node operators.\n"
            "Compiled 14/03/1998.\n"
            "invalid command line parameters.\n");
  // Both runs ended before any work on the node, so the file system they shared is still empty.
  EXPECT_TRUE(files.FileNames().empty());
}

TEST(DriverTest, FailedBannerWriteStopsTheRunWithItsNumber) {
  // Each banner call fails once in turn: k = 1 is the clearing, k = 11 the empty line at the end.
  // None of them may be left unchecked in ShowBanner.
  for (std::size_t k = 1; k <= kBannerCalls.size(); ++k) {
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", "");
    ScriptConsole console(static_cast<int>(k), kDiskFull);
    FixedClock clock;
    EXPECT_EQ(RunMain({}, Platform{files, console, clock}), 101)
        << "call " << k;
    // For k = 3 this keeps "clear", "colour 15" and the first write. The write is then marked as
    // failed and the error line follows as the fourth and last call, so no further banner piece
    // may be tried.
    std::vector<std::string> expected(kBannerCalls.begin(),
                                      kBannerCalls.begin() + k);
    expected.back() = "failed " + expected.back();
    expected.push_back("line «Runtime error 101 at ShowBanner.»");
    EXPECT_EQ(console.calls(), expected) << "call " << k;
    // The control file is still the only one, so the run stopped without making a log or any other
    // file.
    EXPECT_EQ(files.FileNames(), std::vector<std::string>{"HORAX.CTL"})
        << "call " << k;
  }
}

TEST(DriverTest, MissingControlFileEndsNormalAndResetRunsWithCodeOne) {
  // The empty string stands for a run without words and is not passed on as a word. "HELP" is no
  // help switch, so it takes the normal path and misses the control file like the others.
  for (const char* arg : {"", "7", "RESET", "reset", "HELP"}) {
    std::vector<std::string> words;
    if (*arg != '\0') words.push_back(arg);
    FakeFileSystem files;
    RecordingConsole console;
    FixedClock clock;
    EXPECT_EQ(RunMain(words, Platform{files, console, clock}), 1) << arg;
    EXPECT_EQ(WithoutBanner(console.text()),
              "Configuration file HORAX.CTL not found\n")
        << arg;
    // The message sets no colour of its own, so the light grey that the banner ended with must
    // still be in force.
    EXPECT_EQ(console.colour(), kLightGrey) << arg;
    EXPECT_TRUE(files.FileNames().empty()) << arg;
  }
}

// Root in another user's node directory: every mode that would touch the
// node says as whom to run it, after the banner, and touches nothing; the
// help and a bad command line answer as always.
TEST(DriverTest, RootInAForeignNodeIsRefusedBeforeTheLock) {
  // The command in the message repeats the words as they were typed: "stat" stays in small letters
  // although the mode is found in any case. Exit code 1 is also that of a missing control file, so
  // the text is what tells the two apart.
  const struct {
    std::vector<std::string> words;
    int exit_code;
    const char* console;
  } cases[] = {
      {{},
       1,
       "The node directory belongs to ftn: run this as ftn, not as root "
       "(runuser -u ftn -- horax); nothing was changed.\n"},
      {{"RESET"},
       1,
       "The node directory belongs to ftn: run this as ftn, not as root "
       "(runuser -u ftn -- horax RESET); nothing was changed.\n"},
      {{"stat"},
       1,
       "The node directory belongs to ftn: run this as ftn, not as root "
       "(runuser -u ftn -- horax stat); nothing was changed.\n"},
      {{"7"},
       1,
       "The node directory belongs to ftn: run this as ftn, not as root "
       "(runuser -u ftn -- horax 7); nothing was changed.\n"},
      {{"/?"},
       5,
       "Just run HORAX.EXE after each session.\n"
       "Command line switch RESET can be used to reset\n"
       "all time limits to 0\n"},
      {{"1", "2"}, 4, "invalid command line parameters.\n"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    // The files are there so that a run that slipped past the refusal would have a node to work on
    // and would not stop at a missing control file.
    files.SetFile("HORAX.CTL", "");
    files.SetFile("HORAX.LIM", "LIMITALL ALL 0\r\n");
    files.SetFile("HORAX.DAT", "");
    files.set_foreign_node_owner("ftn");
    RecordingConsole console;
    FixedClock clock;
    const std::string what = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(RunMain(c.words, Platform{files, console, clock}), c.exit_code)
        << what;
    EXPECT_EQ(WithoutBanner(console.text()), c.console) << what;
    // The names come back in alphabetical order, not in the order in which they were set. A file
    // added or removed by any of the modes would show here.
    EXPECT_EQ(files.FileNames(),
              (std::vector<std::string>{"HORAX.CTL", "HORAX.DAT", "HORAX.LIM"}))
        << what;
  }
}

}  // namespace
}  // namespace horax
