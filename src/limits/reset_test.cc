#include "limits/reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/failure_report.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

class ResetTest : public ::testing::Test {
 protected:
  // Runs ResetLimits on `files` with the log open; the exit code, or -1.
  // What stopped it is then in result_.
  int Reset(FileSystem& files) {
    Platform platform{files, console_, clock_};
    RunContext run(platform);
    EXPECT_EQ(run.log.Open("HORAX.LOG"), kOk);
    result_ = ResetPeriod(run);
    run.log.Close();
    return result_.error != kOk ? result_.error : -1;
  }

  // The log lines behind the fixed prefix.
  static std::string Logged(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
      text += kTestPrefix;
      text.append(line);
      text += "\r\n";
    }
    return text;
  }

  FakeFileSystem fake_;
  RecordingConsole console_;
  FixedClock clock_;
  ResetResult result_;
};

struct LineCase {
  const char* line;
  const char* logged;     // the line after "Reseting limits...", or ""
  const char* remaining;  // X.LST afterwards, or nullptr when erased
};

TEST_F(ResetTest, ListLinesAreReadAsTheRulesReaderReadsThem) {
  const std::string entries = Dos({" 1:2/3.0"});
  const LineCase cases[] = {
      {"LIST X.LST", "File X.LST deleted.", nullptr},
      {"LIST X.LST ; old list", "File X.LST deleted.", nullptr},
      {"   LIST X.LST", "File X.LST deleted.", nullptr},
      {"LIST  X.LST   ", "File X.LST deleted.", nullptr},
      {"list x.lst", "File x.lst deleted.", nullptr},
      {"!LIST X.LST ; note", "File X.LST deleted.", "All\r\n"},
      {"  !list X.LST", "File X.LST deleted.", "All\r\n"},
      // a tab is no blank: one word, no keyword
      {"LIST\tX.LST", "", entries.c_str()},
      {"\tLIST X.LST", "", entries.c_str()},
      {"LIST", "", entries.c_str()},
      {"; LIST X.LST", "", entries.c_str()},
      {"LISTS X.LST", "", entries.c_str()},
      {"PREFIX X.LST", "", entries.c_str()},
  };
  for (const LineCase& c : cases) {
    FakeFileSystem fake;
    fake.SetFile("HORAX.LIM", Dos({c.line}));
    fake.SetFile("X.LST", entries);
    EXPECT_EQ(Reset(fake), -1) << "«" << c.line << "»";
    std::string expected = Logged({"Reseting limits..."});
    if (*c.logged != '\0') expected += Logged({c.logged});
    EXPECT_EQ(fake.GetFile("HORAX.LOG"), expected) << "«" << c.line << "»";
    EXPECT_EQ(fake.HasFile("X.LST"), c.remaining != nullptr)
        << "«" << c.line << "»";
    if (c.remaining != nullptr) {
      EXPECT_EQ(fake.GetFile("X.LST"), c.remaining) << "«" << c.line << "»";
    }
    EXPECT_EQ(console_.text(), "") << "«" << c.line << "»";
    EXPECT_EQ(fake.open_files(), 0) << "«" << c.line << "»";
  }
}

// Files that are not there are passed over. A file that is there and
// stays, or a HORAX.LIM that cannot be read, stops neither the deletion of
// the rest nor the recreation, but the reset then ends with its error: a
// period that was not reset never passes for one that was.
TEST_F(ResetTest, WhatCannotBeDeletedEndsTheResetWithItsError) {
  const struct {
    const char* what;
    FileOp op;
    const char* name;
    DosError error;
    std::vector<std::string_view> logged;  // after "Reseting limits..."
    bool a_there, b_there, totals_there;
    ResetStep step;
  } cases[] = {
      {"a list that stays", FileOp::kErase, "A.LST", kAccessDenied,
       {"File B.LST deleted.", "File HORAX.DAT deleted."}, true, false, false,
       ResetStep::kDelete},
      {"HORAX.DAT that stays", FileOp::kErase, "HORAX.DAT", kAccessDenied,
       {"File A.LST deleted.", "File B.LST deleted."}, false, false, true,
       ResetStep::kDelete},
      {"the rules cannot be opened", FileOp::kOpen, "HORAX.LIM", kAccessDenied,
       {"File HORAX.DAT deleted."}, true, true, false, ResetStep::kReadRules},
      {"the rules cannot be read", FileOp::kRead, "HORAX.LIM", kReadPastEnd,
       {"File HORAX.DAT deleted."}, true, true, false, ResetStep::kReadRules},
  };
  for (const auto& c : cases) {
    FakeFileSystem fake;
    FaultyFileSystem faulty(fake);
    fake.SetFile("HORAX.LIM",
                 Dos({"LIST A.LST", "LIST MISSING.LST", "LIST B.LST",
                      "LIST NODIR\\X.LST", "!LIST N.LST"}));
    fake.SetFile("A.LST", "a\r\n");
    fake.SetFile("B.LST", "b\r\n");
    fake.SetFile("HORAX.DAT", TotalsBytes({{{1, 2, 3, 0}, 1, 2, 3}}));
    faulty.FailOn(c.op, c.name, c.error);
    console_.clear();
    EXPECT_EQ(Reset(faulty), c.error) << c.what;
    EXPECT_EQ(console_.text(), RuntimeErrorLine(c.error, "ResetLimits") + "\n")
        << c.what;
    EXPECT_EQ(result_.step, c.step) << c.what;
    EXPECT_EQ(result_.file, c.name) << c.what;
    std::string logged = Logged({"Reseting limits..."});
    for (std::string_view line : c.logged) logged += Logged({line});
    EXPECT_EQ(fake.GetFile("HORAX.LOG"), logged) << c.what;
    EXPECT_EQ(fake.HasFile("A.LST"), c.a_there) << c.what;
    EXPECT_EQ(fake.HasFile("B.LST"), c.b_there) << c.what;
    EXPECT_EQ(fake.HasFile("HORAX.DAT"), c.totals_there) << c.what;
    EXPECT_EQ(fake.GetFile("N.LST"), "All\r\n") << c.what;
  }
}

struct AbortCase {
  const char* what;
  FileOp op;
  const char* name;
  int nth;
  DosError error;
  const char* console;
  const char* file;  // the file the failure is told of
};

TEST_F(ResetTest, RecreationStopsAtOnceUnderTheImmediateCheck) {
  const AbortCase cases[] = {
      // the second open of HORAX.LIM is the recreation's
      {"open of the rules", FileOp::kOpen, "HORAX.LIM", 2, kAccessDenied,
       "Runtime error 005 at RecreateNegatedLists.\n", "HORAX.LIM"},
      {"close of the rules", FileOp::kClose, "HORAX.LIM", 2, kDiskFull,
       "Runtime error 101 at RecreateNegatedLists.\n", "HORAX.LIM"},
      // the list is written as N.LS$ and renamed to N.LST
      {"creation of the list", FileOp::kOpen, "N.LS$", 1, kPathNotFound,
       "Runtime error 003 at CreateNegatedList.\n", "N.LST"},
      {"write of the list", FileOp::kWrite, "N.LS$", 1, kDiskFull,
       "Runtime error 101 at CreateNegatedList.\n", "N.LST"},
      {"flush of the list", FileOp::kFlush, "N.LS$", 1, kDiskFull,
       "Runtime error 101 at CreateNegatedList.\n", "N.LST"},
      {"close of the list", FileOp::kClose, "N.LS$", 1, kAccessDenied,
       "Runtime error 005 at CreateNegatedList.\n", "N.LST"},
      {"rename of the list", FileOp::kRename, "N.LST", 1, kAccessDenied,
       "Runtime error 005 at CreateNegatedList.\n", "N.LST"},
  };
  for (const AbortCase& c : cases) {
    FakeFileSystem fake;
    FaultyFileSystem faulty(fake);
    fake.SetFile("HORAX.LIM", Dos({"!LIST N.LST", "!LIST LATER.LST"}));
    faulty.FailOn(c.op, c.name, c.error, c.nth);
    console_.clear();
    EXPECT_EQ(Reset(faulty), c.error) << c.what;
    EXPECT_EQ(console_.text(), c.console) << c.what;
    EXPECT_EQ(result_.file, c.file) << c.what;
    EXPECT_EQ(result_.step, c.file == std::string("N.LST")
                                ? ResetStep::kMakeNegated
                                : ResetStep::kReadRules)
        << c.what;
    EXPECT_EQ(faulty.injected(), 1) << c.what;
    EXPECT_EQ(fake.GetFile("HORAX.LOG"), Logged({"Reseting limits..."}))
        << c.what;
    if (c.op != FileOp::kClose || std::string(c.name) != "HORAX.LIM") {
      EXPECT_FALSE(fake.HasFile("LATER.LST")) << c.what;  // stopped at once
    }
  }
}

TEST_F(ResetTest, ReadFailureOfTheRulesInTheRecreationStops) {
  FaultyFileSystem faulty(fake_);
  fake_.SetFile("HORAX.LIM", Dos({"!LIST N.LST"}));
  // The deletion's open finds no file (passed over), so the recreation's
  // read is the first read of the rules.
  faulty.FailOn(FileOp::kOpen, "HORAX.LIM", kFileNotFound, 1);
  faulty.FailOn(FileOp::kRead, "HORAX.LIM", kNotOpenForInput, 1);
  EXPECT_EQ(Reset(faulty), kNotOpenForInput);
  EXPECT_EQ(console_.text(), "Runtime error 104 at RecreateNegatedLists.\n");
  EXPECT_FALSE(fake_.HasFile("N.LST"));
}

TEST_F(ResetTest, RecreationNeverEmptiesANegatedListThatExists) {
  FaultyFileSystem faulty(fake_);
  fake_.SetFile("HORAX.LIM", Dos({"!LIST N.LST"}));
  const std::string entries = Dos({"All", " !1:2/3.0"});
  fake_.SetFile("N.LST", entries);
  // The erase finds no file and the probe does not see it either: the
  // creation finds it all the same and leaves it as it is.
  faulty.FailOn(FileOp::kErase, "N.LST", kFileNotFound);
  faulty.FailOn(FileOp::kOpen, "N.LST", kTooManyOpenFiles, 1);
  EXPECT_EQ(Reset(faulty), -1);
  EXPECT_EQ(fake_.GetFile("N.LST"), entries);
  EXPECT_EQ(console_.text(), "");
  EXPECT_EQ(faulty.injected(), 2);
}

TEST_F(ResetTest, DeleteFileLoggedLogsOnlyWhatItErased) {
  fake_.SetFile("A.LST", "a\r\n");
  Platform platform{fake_, console_, clock_};
  RunContext run(platform);
  ASSERT_EQ(run.log.Open("HORAX.LOG"), kOk);
  EXPECT_EQ(DeleteFileLogged(run, "a.lst"), kOk);
  EXPECT_EQ(DeleteFileLogged(run, "A.LST"), kFileNotFound);
  EXPECT_EQ(DeleteFileLogged(run, "MISSING.LST"), kFileNotFound);
  EXPECT_EQ(DeleteFileLogged(run, ""), kFileNotFound);
  run.log.Close();
  EXPECT_EQ(fake_.GetFile("HORAX.LOG"), Logged({"File a.lst deleted."}));
  EXPECT_FALSE(fake_.HasFile("A.LST"));
  EXPECT_EQ(console_.text(), "");
}

TEST(PeriodStartTest, TheLastResetOrTheLogsFirstLine) {
  const std::string run = Dos({"", "", "01/02/2026 00:05:00 --- HORAX started",
                               "01/02/2026 00:05:00 Limit for ALL is 5400 "
                               "seconds."});
  const std::string reset =
      Dos({"03/02/2026 00:00:01 --- HORAX started",
           "03/02/2026 00:00:01 Reseting limits...",
           "03/02/2026 00:00:01 File HORAX.DAT deleted."});
  const struct {
    std::string log;
    PeriodStart::Source source;
    const char* stamp;
  } cases[] = {
      {"", PeriodStart::Source::kUnknown, ""},
      {Dos({"no stamps here"}), PeriodStart::Source::kUnknown, ""},
      {run, PeriodStart::Source::kLogBegin, "01/02/2026 00:05:00"},
      {run + reset + run, PeriodStart::Source::kReset, "03/02/2026 00:00:01"},
      {reset + Dos({"04/03/2026 00:00:00 Reseting limits..."}),
       PeriodStart::Source::kReset, "04/03/2026 00:00:00"},
      // Only a line of its own, behind its stamp, is a RESET.
      {run + Dos({"05/02/2026 10:00:00  Reseting limits...",
                  "x05/02/2026 10:00:00 Reseting limits...",
                  "05/02/2026 10:00 Reseting limits..."}),
       PeriodStart::Source::kLogBegin, "01/02/2026 00:05:00"},
  };
  for (const auto& c : cases) {
    PeriodStart start = PeriodStartIn(c.log);
    EXPECT_EQ(start.source, c.source) << c.log;
    EXPECT_EQ(start.stamp, c.stamp) << c.log;
    FakeFileSystem files;
    files.SetFile("LOGS\\HORAX.LOG", c.log);
    files.AddDirectory("LOGS");
    PeriodStart read = FindPeriodStart(files, "logs/horax.log");
    EXPECT_EQ(read.source, c.source) << c.log;
    EXPECT_EQ(read.stamp, c.stamp) << c.log;
  }
}

// The log is read from its end in blocks: a RESET line is found wherever a
// block's end cuts it, and only when it is one.
TEST(PeriodStartTest, ResetLinesAcrossTheBlocksOfALongLog) {
  const std::string reset = "\r\n07/03/2026 00:00:02 Reseting limits...\r\n";
  for (std::size_t filler : {65536u - 30, 65536u - 22, 65536u - 20, 65536u - 2,
                             65536u, 65536u + 5, 131072u - 21}) {
    std::string head = Dos({"06/03/2026 23:00:00 --- HORAX started"});
    std::string log = head + std::string(filler, 'x') + reset +
                      std::string(65536 * 2 - filler, 'y');
    FakeFileSystem files;
    files.SetFile("HORAX.LOG", log);
    PeriodStart start = FindPeriodStart(files, "HORAX.LOG");
    EXPECT_EQ(start.source, PeriodStart::Source::kReset) << filler;
    EXPECT_EQ(start.stamp, "07/03/2026 00:00:02") << filler;
    // Glued to the text before it, it is no line of its own.
    log.replace(head.size() + filler, 2, "xx");
    files.SetFile("HORAX.LOG", log);
    start = FindPeriodStart(files, "HORAX.LOG");
    EXPECT_EQ(start.source, PeriodStart::Source::kLogBegin) << filler;
    EXPECT_EQ(start.stamp, "06/03/2026 23:00:00") << filler;
  }
}

// What a RESET writes is what is found: the line and its stamp.
TEST(PeriodStartTest, AResetIsFound) {
  FakeFileSystem files;
  files.SetFile("NODE.LOG", Dos({"31/01/2026 23:59:59 --- HORAX started"}));
  files.SetFile("HORAX.LIM", Dos({"LIMITALL ALL 10"}));
  RecordingConsole console;
  FixedClock clock;
  clock.set_now({2026, 2, 1, 0, 0, 7});
  {
    RunContext run(Platform{files, console, clock});
    ASSERT_EQ(run.log.Open("NODE.LOG"), kOk);
    ASSERT_EQ(ResetPeriod(run).error, kOk);
  }
  PeriodStart start = FindPeriodStart(files, "NODE.LOG");
  EXPECT_EQ(start.source, PeriodStart::Source::kReset);
  EXPECT_EQ(start.stamp, "01/02/2026 00:00:07");
}

TEST(PeriodStartTest, ALogThatCannotBeRead) {
  FakeFileSystem files;
  files.AddDirectory("HORAX.LOG");
  PeriodStart start = FindPeriodStart(files, "HORAX.LOG");
  EXPECT_EQ(start.source, PeriodStart::Source::kUnknown);
  EXPECT_EQ(start.error, kAccessDenied);
  EXPECT_EQ(FindPeriodStart(files, "MISSING.LOG").error, kOk);

  // No RESET in it, and its beginning cannot be read again: an error, not
  // a log that tells nothing.
  files.SetFile("NODE.LOG", Dos({"31/01/2026 23:59:59 --- HORAX started"}));
  FaultyFileSystem faulty(files);
  faulty.FailOn(FileOp::kRead, "NODE.LOG", kAccessDenied, 2);
  start = FindPeriodStart(faulty, "NODE.LOG");
  EXPECT_EQ(start.source, PeriodStart::Source::kUnknown);
  EXPECT_EQ(start.error, kAccessDenied);
  EXPECT_EQ(FindPeriodStart(files, "NODE.LOG").source,
            PeriodStart::Source::kLogBegin);
}

}  // namespace
}  // namespace horax
