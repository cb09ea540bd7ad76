/*
 * Checks the start of a run from the control file to the log header, on fake files. StartWith does
 * one complete start and returns its exit code, settings, history name and console text, while the
 * tests look at the files afterwards. Wrapping the fake in a FaultyFileSystem makes chosen
 * operations fail, which separates failures that end in a console line from those that leave the
 * run going unnoticed.
 */
#include "run/run_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/log_header.h"
#include "support/test_platform.h"

namespace horax {
namespace {

// One start of a run on `files` for `task`, the log closed again.
struct StartResult {
  // Minus one can't be mistaken for an exit code of the run, such as 1 for a control file that
  // cannot be opened.
  int exit_code = -1;  // -1: the run goes on
  Settings settings;
  std::string history_file;
  std::string console;
};

StartResult StartWith(FileSystem& files, std::uint8_t task = 1) {
  RecordingConsole console;
  FixedClock clock;
  RunContext run(Platform{files, console, clock});
  StartResult result;
  Outcome o = StartRun(run, task, &result.settings, &result.history_file);
  // Header lines wait in the log's buffer until it is closed, so the file contents can be compared
  // only after this.
  run.log.Close();
  result.exit_code = o.ends() ? o.exit_code() : -1;
  result.console = console.text();
  return result;
}

TEST(RunStartTest, EmptyControlFileGivesTheDefaultsAndTheHeader) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", "");
  StartResult r = StartWith(files);
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(files.GetFile("HORAX.LOG"), StartHeader({}, kTestPrefix));
}

TEST(RunStartTest, SettingsGoIntoTheHeader) {
  FakeFileSystem files;
  files.AddDirectory("LOGS");
  // Covers the odd forms at once: a file name and keywords in mixed case, a comment line, and a
  // comment behind a value. The blank before that comment stays part of the log name, and SYSPATH
  // gains a closing backslash.
  files.SetFile("horax.ctl",
                Dos({"; the node's settings", "LOG logs\\Node.log ; here",
                     "ADDRESS 2:345/678.1", "Flag c:\\tmail\\limits.flg",
                     "SYSPATH c:\\tmail"}));
  // Task 123 gives the ending $123, while a task below ten is padded, as 2 becomes $02 in the last
  // test.
  StartResult r = StartWith(files, 123);
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_EQ(files.GetFile("LOGS\\NODE.LOG"),
            StartHeader({.sys_path = "c:\\tmail\\",
                         .history = "c:\\tmail\\T-HIST.$123",
                         .address = "2:345/678.1",
                         .log = "logs\\Node.log ",
                         .flag = "c:\\tmail\\limits.flg"},
                        kTestPrefix));
  EXPECT_EQ(r.history_file, "c:\\tmail\\T-HIST.$123");
}

// The log is opened with the settings read before a failed read.
TEST(RunStartTest, LogOfTheSettingsReadBeforeAReadFailure) {
  std::string first = Dos({"LOG first.log"});
  // Fills the first part to exactly 16384 bytes: 15 for the LOG line with its line end, then a
  // comment whose 4 counts "; " and the line end. LOG second.log thus lies wholly behind the first
  // read.
  first += Dos({"; " + std::string(16384 - first.size() - 4, '-')});
  FakeFileSystem fake;
  fake.SetFile("HORAX.CTL", first + Dos({"LOG second.log"}));
  FaultyFileSystem files(fake);
  // Lets the first read of the control file succeed and fails the second.
  files.FailOn(FileOp::kRead, "HORAX.CTL", kAccessDenied, 2);
  StartResult r = StartWith(files);
  // Unlike a failed open, a failed read does not end the run.
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_TRUE(fake.HasFile("first.log"));
  EXPECT_FALSE(fake.HasFile("second.log"));
}

TEST(RunStartTest, LogThatCannotBeOpenedIsToldOnceAndTheRunGoesOn) {
  // The messages repeat the value exactly: only the one blank after LOG is dropped, so further
  // blanks show up in the text. The cases are a missing directory, an empty name and the name of a
  // directory.
  const struct {
    const char* log_line;
    const char* console;
  } cases[] = {
      {"LOG nodir\\x.log", "Error opening log file nodir\\x.log\n"},
      {"LOG ", "Error opening log file \n"},
      {"LOG  LOGDIR ", "Error opening log file  LOGDIR \n"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    files.AddDirectory("LOGDIR");
    files.SetFile("HORAX.CTL", Dos({c.log_line}));
    StartResult r = StartWith(files);
    EXPECT_EQ(r.exit_code, -1) << c.log_line;
    EXPECT_EQ(r.console, c.console) << c.log_line;
    EXPECT_EQ(files.FileNames(), std::vector<std::string>{"HORAX.CTL"})
        << c.log_line;
  }
}

TEST(RunStartTest, LockedLogIsLeftAsItWas) {
  // Opening the log for appending involves all three operations, and a failure in one of them must
  // count as a failed open.
  for (FileOp op : {FileOp::kOpen, FileOp::kRead, FileOp::kTruncate}) {
    FakeFileSystem fake;
    fake.SetFile("HORAX.CTL", "");
    fake.SetFile("HORAX.LOG", "old\r\n\x1a");
    FaultyFileSystem files(fake);
    files.FailOn(op, "HORAX.LOG", kAccessDenied);
    StartResult r = StartWith(files);
    EXPECT_EQ(r.exit_code, -1) << "op " << static_cast<int>(op);
    EXPECT_EQ(r.console, "Error opening log file HORAX.LOG\n")
        << "op " << static_cast<int>(op);
    EXPECT_EQ(fake.GetFile("HORAX.LOG"), "old\r\n\x1a")
        << "op " << static_cast<int>(op);
    // A failure after the file was opened must still give its handle back.
    EXPECT_EQ(fake.open_files(), 0) << "op " << static_cast<int>(op);
  }
}

TEST(RunStartTest, ExistingLogIsAppendedTo) {
  FakeFileSystem files;
  files.SetFile("HORAX.CTL", "");
  files.SetFile("HORAX.LOG", "old line\r\n\x1a");
  StartWith(files, 2);
  // The old end mark, byte 1A, is cut off, so the new header follows directly on the last old
  // line.
  EXPECT_EQ(
      files.GetFile("HORAX.LOG"),
      "old line\r\n" + StartHeader({.history = "T-HIST.$02"}, kTestPrefix));
}

}  // namespace
}  // namespace horax
