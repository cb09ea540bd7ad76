/*
 * Tests the control file at two levels. ApplyControlLine and HistoryFileName are called directly
 * with tables of input and expected result, while ReadWith runs ReadControlFile on fake files and
 * records the exit code, the settings and the console text. A faulty file system wrapped around
 * the fake one supplies the errors of opening and reading.
 */
#include "config/control_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// Puts all four settings into one text, so that a single comparison also catches a line that
// changes a setting it should not. The marks around the values make blanks at their ends visible.
std::string Shown(const Settings& s) {
  return "OwnAddress=" + FormatAddress(s.own_address) + " SysPath=«" +
         s.sys_path + "» Flag=«" + s.flag_file + "» Log=«" + s.log_file + "»";
}

// Each case applies its lines in order to fresh settings, and so also shows which of two equal
// keywords wins. The cases turn on blanks: SYSPATH loses those around its value, LOG and FLAG keep
// them, and a tab or a leading blank means that no keyword is found. A trailing blank after an
// address costs it the point: "2:345/678.1 " reads as 2:345/678.0.
TEST(ControlFileTest, ApplyControlLine) {
  const struct {
    std::vector<std::string> lines;
    NodeAddress address;
    const char* sys_path;
    const char* flag;
    const char* log;
  } cases[] = {
      {{}, kDefaultOwnAddress, "", "", "HORAX.LOG"},
      {{"SYSPATH C:\\TMAIL"},
       kDefaultOwnAddress,
       "C:\\TMAIL\\",
       "",
       "HORAX.LOG"},
      {{"SYSPATH C:\\TMAIL\\   "},
       kDefaultOwnAddress,
       "C:\\TMAIL\\",
       "",
       "HORAX.LOG"},
      {{"SYSPATH C:"}, kDefaultOwnAddress, "C:\\", "", "HORAX.LOG"},
      {{"SYSPATH /var/tmail/"},
       kDefaultOwnAddress,
       "/var/tmail/\\",
       "",
       "HORAX.LOG"},
      {{"SYSPATH    d:\\t m\\  "},
       kDefaultOwnAddress,
       "d:\\t m\\",
       "",
       "HORAX.LOG"},
      {{"SYSPATH C:\\A", "SYSPATH"},
       kDefaultOwnAddress,
       "C:\\A\\",
       "",
       "HORAX.LOG"},  // no blank: no setting
      {{"SYSPATH C:\\A", "SYSPATH "}, kDefaultOwnAddress, "", "", "HORAX.LOG"},
      {{"SYSPATH C:\\A", "SYSPATH    "},
       kDefaultOwnAddress,
       "",
       "",
       "HORAX.LOG"},
      {{"LOG  x.log"}, kDefaultOwnAddress, "", "", " x.log"},
      {{"LOG a.log", "LOG b.log"}, kDefaultOwnAddress, "", "", "b.log"},
      {{"LOG "}, kDefaultOwnAddress, "", "", ""},
      {{"FLAG c:\\tmail\\limits.flg "},
       kDefaultOwnAddress,
       "",
       "c:\\tmail\\limits.flg ",
       "HORAX.LOG"},
      {{"log Mixed.Log", "Flag F.flg", "syspath c:\\x"},
       kDefaultOwnAddress,
       "c:\\x\\",
       "F.flg",
       "Mixed.Log"},
      {{" LOG x.log"}, kDefaultOwnAddress, "", "", "HORAX.LOG"},
      {{"LOG\tx.log"}, kDefaultOwnAddress, "", "", "HORAX.LOG"},
      {{"LOGFILE x.log", "LOGx.log", "LOG"},
       kDefaultOwnAddress,
       "",
       "",
       "HORAX.LOG"},
      {{"ADDRESS 2:345/678.1"}, {2, 345, 678, 1}, "", "", "HORAX.LOG"},
      {{"ADDRESS 2:345/678.1 "}, {2, 345, 678, 0}, "", "", "HORAX.LOG"},
      {{"ADDRESS  2:345/678.1"}, {2, 345, 678, 1}, "", "", "HORAX.LOG"},
      {{"ADDRESS 2:345/678"}, {2, 345, 0, 678}, "", "", "HORAX.LOG"},
      {{"ADDRESS "}, {0, 0, 0, 0}, "", "", "HORAX.LOG"},
      {{"address 1:2/3.4", "ADDRESS 5:6/7.8"},
       {5, 6, 7, 8},
       "",
       "",
       "HORAX.LOG"},
  };
  for (const auto& c : cases) {
    Settings s;
    std::string shown;
    for (const std::string& line : c.lines) {
      ApplyControlLine(line, s);
      // Collects the lines of the case, so that a failure shows the input that led to it.
      shown += "«" + line + "» ";
    }
    Settings expected;
    expected.own_address = c.address;
    expected.sys_path = c.sys_path;
    expected.flag_file = c.flag;
    expected.log_file = c.log;
    EXPECT_EQ(Shown(s), Shown(expected)) << shown;
  }
}

// The number is padded to two digits but never cut: 7 gives 07 and 123 stays 123.
TEST(ControlFileTest, HistoryFileName) {
  const struct {
    const char* sys_path;
    int task;
    const char* name;
  } cases[] = {
      {"", 1, "T-HIST.$01"},    {"", 0, "T-HIST.$00"},
      {"", 7, "T-HIST.$07"},    {"", 123, "T-HIST.$123"},
      {"", 255, "T-HIST.$255"}, {"C:\\TMAIL\\", 2, "C:\\TMAIL\\T-HIST.$02"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryFileName(c.sys_path, static_cast<std::uint8_t>(c.task)),
              c.name)
        << c.sys_path << " task " << c.task;
  }
  // The name is limited to 255 characters: 250 of the path and the 5 of "T-HIS". The task number
  // is lost.
  std::string long_path(250, 'p');
  EXPECT_EQ(HistoryFileName(long_path, 1), long_path + "T-HIS");
}

// One call of ReadControlFile on `files`, as a run makes it.
struct ReadResult {
  // Lets one comparison tell a run that goes on from one that ends, whatever its exit code.
  int exit_code = -1;  // -1: the run goes on
  Settings settings;
  std::string console;
};

// Takes the file system as a parameter, so that the same call serves both the plain fake and the
// one with failures.
ReadResult ReadWith(FileSystem& files) {
  RecordingConsole console;
  FixedClock clock;
  RunContext run(Platform{files, console, clock});
  ReadResult result;
  Outcome o = ReadControlFile(run, &result.settings);
  // The exit code is asked for only when the outcome ends the run.
  result.exit_code = o.ends() ? o.exit_code() : -1;
  result.console = console.text();
  return result;
}

// Covers what lies between the bytes of the file and ApplyControlLine: line ends, the cut at 255
// characters, Ctrl-Z and comments. Every case has to leave the run going.
TEST(ControlFileTest, CommentsAndLongLines) {
  const struct {
    const char* what;
    std::string ctl;
    const char* log;
  } cases[] = {
      {"comment line", Dos({";LOG a.log", "LOG b.log;LOG c.log"}), "b.log"},
      {"long line cut to 255", Dos({"LOG " + std::string(300, 'L'), "FLAG x"}),
       nullptr},
      {"rest of a long line skipped",
       Dos({"LOG b.log", std::string(255, '-') + "LOG hidden.log"}), "b.log"},
      {"lines ended by LF only read as one", "LOG a.log\nLOG b.log\n",
       "a.log\nLOG b.log\n"},
      {"Ctrl-Z hides the rest",
       Dos({"LOG a.log"}) + "\x1a" + Dos({"LOG b.log"}), "a.log"},
      {"no line end at the end", "LOG a.log\r\nLOG b.log", "b.log"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.SetFile("HORAX.CTL", c.ctl);
    ReadResult r = ReadWith(files);
    // A null `log` stands for the cut line: of 255 characters "LOG " takes 4, which leaves 251 of
    // the 300.
    std::string log = c.log != nullptr ? c.log : std::string(251, 'L');
    EXPECT_EQ(r.settings.log_file, log) << c.what;
    EXPECT_EQ(r.exit_code, -1) << c.what;
  }
}

// The file exists in the fake, and only opening it fails. All four errors have to give the same
// line and exit code.
TEST(ControlFileTest, MissingControlFileEndsTheRunWithCodeOne) {
  for (DosError error :
       {kFileNotFound, kPathNotFound, kAccessDenied, kTooManyOpenFiles}) {
    FakeFileSystem fake;
    fake.SetFile("HORAX.CTL", Dos({"LOG x.log"}));
    FaultyFileSystem files(fake);
    files.FailOn(FileOp::kOpen, "HORAX.CTL", error);
    ReadResult r = ReadWith(files);
    EXPECT_EQ(r.exit_code, 1) << "error " << error;
    EXPECT_EQ(r.console, "Configuration file HORAX.CTL not found\n")
        << "error " << error;
    // The run must leave no new file behind, not even a log.
    EXPECT_EQ(fake.FileNames(), std::vector<std::string>{"HORAX.CTL"})
        << "error " << error;
  }
}

TEST(ControlFileTest, ReadFailureKeepsTheSettingsReadSoFar) {
  // The first read block ends right after the LOG line.
  std::string first = Dos({"LOG first.log"});
  // Fills the block to exactly 16384 bytes with a comment line. The LOG line takes 15 bytes, and
  // the 4 taken off are "; " and the line end, so 16365 dashes remain.
  first += Dos({"; " + std::string(16384 - first.size() - 4, '-')});
  // The test depends on this size: with a longer first part the break would fall inside the
  // comment, not between two lines.
  ASSERT_EQ(first.size(), 16384u);
  FakeFileSystem fake;
  fake.SetFile("HORAX.CTL", first + Dos({"LOG second.log", "FLAG x"}));
  FaultyFileSystem files(fake);
  // The 2 makes the second read fail, so the first block arrives whole and the lines after it are
  // never seen.
  files.FailOn(FileOp::kRead, "HORAX.CTL", kAccessDenied, 2);
  ReadResult r = ReadWith(files);
  // A failed read is no failure of the run: it goes on, silently, with the settings from the first
  // block.
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.settings.log_file, "first.log");
  EXPECT_EQ(r.settings.flag_file, "");
  // The file has to be closed after a failed read too.
  EXPECT_EQ(fake.open_files(), 0);
}

}  // namespace
}  // namespace horax
