// Failures of a normal run, one by one: what the console and the log say,
// the exit code, and what is left in the node directory. Failures the
// operating system can give to root come from the node directory itself
// (a missing directory, a directory where a file belongs); the others from
// the faulty file layer in an in-process run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/native.h"
#include "support/bytes.h"
#include "support/faulty_file_system.h"
#include "support/log_header.h"
#include "support/node_dir.h"

namespace horax {
namespace {

constexpr NodeAddress kFailingRemote{1, 234, 56, 0};
const std::string kFailingControl = Dos({"ADDRESS 1:234/1.0", "FLAG HORAX.FLG"});

std::string Header(const std::string& flag = "HORAX.FLG") {
  return StartHeader({.address = "1:234/1.0", .flag = flag});
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += "<stamp> " + line + "\r\n";
  return text;
}

// The lines of the rule «LIMITIN 1:234/* 10» up to its accounting.
std::string LimitInLines() {
  return Lines({"Limit for 1:234/* is 10 seconds.",
                "Compared 1:234/56.0 with mask 1:234/*.0. Result: TRUE",
                "Serching 1:234/56.0 in 1:234/*. Result: TRUE"});
}

const std::string kStoredTotals = TotalsBytes({{kFailingRemote, 3000, 0, 3000}});

class RunFailureTest : public ::testing::Test {
 protected:
  RunFailureTest() {
    node_.Write("HORAX.CTL", kFailingControl);
    node_.Write("T-HIST.$01",
                HistoryBytes({SessionBytes(kFailingRemote, 700, kFlagInbound)}));
    node_.Write("HORAX.DAT", kStoredTotals);
  }

  // Runs the binary and checks exit code and console after the banner.
  void Binary(int exit_code, const std::string& console) {
    RunResult r = node_.RunBinary({});
    EXPECT_EQ(r.exit_code, exit_code);
    EXPECT_EQ(WithoutBanner(r.console), console);
  }
  // Runs in process through a faulty layer on the node directory, armed by
  // `arm`; checks exit code and console after the banner.
  void Faulty(const std::function<void(FaultyFileSystem&)>& arm, int exit_code,
              const std::string& console) {
    NativeFileSystem real(node_.path());
    FaultyFileSystem faulty(real);
    arm(faulty);
    RunResult r = node_.Run({}, &faulty);
    EXPECT_EQ(r.exit_code, exit_code);
    EXPECT_EQ(WithoutBanner(r.console), console);
    EXPECT_GE(faulty.injected(), 1);
  }
  std::string Log() const { return MaskStamps(node_.Read("HORAX.LOG")); }

  NodeDir node_;
};

// ---- The history file.

TEST_F(RunFailureTest, MissingHistory) {
  node_.Remove("T-HIST.$01");
  node_.Write("HORAX.LIM", Dos({"GROUPIN ALL 0"}));
  Binary(1, "Error reading T-HIST file.\n");
  EXPECT_EQ(Log(), Header() + Lines({"Error reading T-HIST file."}));
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
}

// No marker, or a marker without a whole record behind it.
TEST_F(RunFailureTest, ShortHistory) {
  node_.Write("HORAX.LIM", Dos({"GROUPIN ALL 0"}));
  const std::string full =
      HistoryBytes({SessionBytes(kFailingRemote, 700, kFlagInbound)});
  for (std::size_t size : {0u, 1u, 2u, 60u, 101u}) {
    node_.Write("T-HIST.$01", full.substr(0, size));
    node_.Remove("HORAX.LOG");
    RunResult r = node_.RunBinary({});
    EXPECT_EQ(r.exit_code, 1) << size;
    EXPECT_EQ(WithoutBanner(r.console), "Error reading T-HIST file.\n") << size;
    EXPECT_EQ(Log(), Header() + Lines({"Error reading T-HIST file."})) << size;
  }
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
}

TEST_F(RunFailureTest, HistoryThatIsADirectory) {
  node_.Remove("T-HIST.$01");
  node_.MakeDir("T-HIST.$01");
  Binary(1, "Error reading T-HIST file.\n");
  EXPECT_EQ(Log(), Header() + Lines({"Error reading T-HIST file."}));
}

TEST_F(RunFailureTest, MarkerInTheWrongByteOrder) {
  std::string bytes = HistoryBytes({SessionBytes(kFailingRemote, 700, kFlagInbound)});
  bytes[0] = '\x00';
  bytes[1] = '\xF1';
  node_.Write("T-HIST.$01", bytes);
  node_.Write("HORAX.LIM", Dos({"GROUPIN ALL 0"}));
  Binary(2, "");
  EXPECT_EQ(Log(), Header() + Lines({"T-HIST file is corrupted."}));
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
  EXPECT_EQ(node_.Read("T-HIST.$01"), bytes);
}

TEST_F(RunFailureTest, FailingRecordRead) {
  for (FileOp op : {FileOp::kSize, FileOp::kSeek, FileOp::kRead}) {
    node_.Remove("HORAX.LOG");
    // The second read is the record's; the other steps come once.
    Faulty(
        [op](FaultyFileSystem& f) {
          f.FailOn(op, "T-HIST.$01", kAccessDenied,
                   op == FileOp::kRead ? 2 : 1);
        },
        1, "Error reading T-HIST file.\n");
    EXPECT_EQ(Log(), Header() + Lines({"Error reading T-HIST file."}));
  }
}

// ---- HORAX.DAT in the accounting.

TEST_F(RunFailureTest, TotalsWriteFails) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kWrite, "HORAX.DAT", kDiskFull);
      },
      1, "Error writing HORAX.DAT\n");
  EXPECT_EQ(Log(),
            Header() + LimitInLines() + Lines({"Error writing HORAX.DAT"}));
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
  EXPECT_FALSE(node_.Exists("HORAX.LST"));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

TEST_F(RunFailureTest, CreatingMissingTotalsFails) {
  node_.Remove("HORAX.DAT");
  node_.Write("HORAX.LIM", Dos({"GROUPIN ALL 0"}));
  // The first open finds the file missing; the second would create it.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.DAT", kAccessDenied, 2);
      },
      1, "Error writing HORAX.DAT\n");
  EXPECT_EQ(Log(), Header() + Lines({"Error writing HORAX.DAT"}));
  EXPECT_FALSE(node_.Exists("HORAX.DAT"));
}

// An existing file that cannot be opened for reading and writing is
// reported and never emptied.
TEST_F(RunFailureTest, ExistingTotalsCannotBeOpened) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.DAT", kAccessDenied, 1, true);
      },
      1, "Error opening HORAX.DAT\n");
  EXPECT_EQ(Log(),
            Header() + LimitInLines() + Lines({"Error opening HORAX.DAT"}));
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
}

// An open that says "not found" of a file that is there: the file is
// used as it stands, and the session is added to its record.
TEST_F(RunFailureTest, TotalsFoundAfterAllAreNotEmptied) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.DAT", kFileNotFound);
      },
      0, "");
  EXPECT_EQ(ParseTotals(node_.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{kFailingRemote, 3700, 0, 3700}}));
}

TEST_F(RunFailureTest, TotalsDirectoryCannotBeOpened) {
  node_.Remove("HORAX.DAT");
  node_.MakeDir("HORAX.DAT");
  node_.Write("HORAX.LIM", Dos({"GROUPIN ALL 0"}));
  Binary(1, "Error opening HORAX.DAT\n");
  EXPECT_EQ(Log(), Header() + Lines({"Error opening HORAX.DAT"}));
}

TEST_F(RunFailureTest, TotalsReadFails) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kRead, "HORAX.DAT", kAccessDenied);
      },
      1, "Error reading HORAX.DAT\n");
  EXPECT_EQ(Log(),
            Header() + LimitInLines() + Lines({"Error reading HORAX.DAT"}));
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
}

// ---- HORAX.DAT in a group sum, after the accounting.

TEST_F(RunFailureTest, GroupSumCannotOpenTotals) {
  node_.Write("HORAX.LIM", Dos({"GROUPIN 1:234/* 10", "LIMITIN 1:234/* 10"}));
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.DAT", kAccessDenied, 2);
      },
      1, "Error opening HORAX.DAT\n");
  EXPECT_EQ(Log(), Header() + Lines({"Stat file for 1:234/56.0 updated",
                                     "Stat Time In = 3700",
                                     "Group limit for 1:234/* is 10 seconds.",
                                     "Error opening HORAX.DAT"}));
  EXPECT_EQ(ParseTotals(node_.Read("HORAX.DAT")),
            (std::vector<TotalsRecord>{{kFailingRemote, 3700, 0, 3700}}));
  EXPECT_FALSE(node_.Exists("HORAX.LST"));
}

TEST_F(RunFailureTest, GroupSumReadFails) {
  node_.Write("HORAX.LIM", Dos({"GROUPIN 1:234/* 10"}));
  // The accounting reads the file once; the sum's read is the second.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kRead, "HORAX.DAT", kAccessDenied, 2);
      },
      1, "Error reading HORAX.DAT\n");
  EXPECT_EQ(Log(), Header() + Lines({"Stat file for 1:234/56.0 updated",
                                     "Stat Time In = 3700",
                                     "Group limit for 1:234/* is 10 seconds.",
                                     "Error reading HORAX.DAT"}));
}

// ---- The rules file.

// A missing HORAX.LIM accounts nothing and ends with 0; one that is there
// but cannot be read ends the run with 1, so that a session never goes
// unaccounted without a word.
TEST_F(RunFailureTest, RulesThatCannotBeRead) {
  Binary(0, "");
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
  node_.MakeDir("HORAX.LIM");
  node_.Remove("HORAX.LOG");
  Binary(1, "Error opening HORAX.LIM\n");
  EXPECT_EQ(Log(), Header() + Lines({"Error opening HORAX.LIM"}));
  node_.Remove("HORAX.LIM");
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10", "GROUPIN ALL 0"}));
  node_.Remove("HORAX.LOG");
  // Reading the rules fails.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kRead, "HORAX.LIM", kAccessDenied, 1);
      },
      1, "Error reading HORAX.LIM\n");
  EXPECT_EQ(node_.Read("HORAX.DAT"), kStoredTotals);
}

// ---- List files.

TEST_F(RunFailureTest, ListInAMissingDirectory) {
  node_.Write("HORAX.LIM", Dos({"LIST NODIR\\X.LST", "LIMITIN 1:234/* 10"}));
  Binary(1, "Error opening NODIR\\X.LST\n");
  EXPECT_EQ(Log(), Header() + LimitInLines() +
                       Lines({"Stat file for 1:234/56.0 updated",
                              "Stat Time In = 3700",
                              "File NODIR\\X.LST exists result: FALSE",
                              "Error opening NODIR\\X.LST"}));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

// A directory in a list's place cannot be opened, plain or negated; nothing
// is left beside it.
TEST_F(RunFailureTest, ListThatIsADirectory) {
  node_.MakeDir("SUB");
  for (const char* keyword : {"LIST", "!LIST"}) {
    node_.Write("HORAX.LIM",
                Dos({std::string(keyword) + " SUB", "GROUPIN 1:234/* 10"}));
    Binary(1, "Error opening SUB\n");
    EXPECT_FALSE(node_.Exists("HORAX.FLG")) << keyword;
    EXPECT_FALSE(node_.Exists("SU$")) << keyword;
  }
}

// A !LIST file that cannot be created is not reported by the walk; an
// entry for it is.
TEST_F(RunFailureTest, NegatedListInAMissingDirectory) {
  node_.Write("HORAX.LIM", Dos({"!LIST NODIR\\N.LST", "LIMITIN 1:234/* 5000"}));
  Binary(0, "");
  node_.Write("HORAX.LIM", Dos({"!LIST NODIR\\N.LST", "LIMITIN 1:234/* 10"}));
  node_.Remove("HORAX.LOG");
  Binary(1, "Error opening NODIR\\N.LST\n");
  EXPECT_EQ(
      Log(),
      Header() + Lines({"File NODIR\\N.LST exists result: FALSE"}) +
          LimitInLines() +
          Lines({"Stat file for 1:234/56.0 updated", "Stat Time In = 4400",
                 "File NODIR\\N.LST exists result: FALSE",
                 "Error opening NODIR\\N.LST"}));
}

TEST_F(RunFailureTest, ListFileCannotBeOpenedForReading) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  node_.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  // The probe's open succeeds, the reading's fails.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.LST", kTooManyOpenFiles, 2);
      },
      1, "Error opening HORAX.LST\n");
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:2/3.0"}));
}

// A search for the entry that cannot read the list to its end adds
// nothing: an entry goes in once.
TEST_F(RunFailureTest, ListThatCannotBeSearched) {
  node_.Write("HORAX.LIM", Dos({"LIST X.LST", "LIMITIN 1:234/* 10"}));
  node_.Write("X.LST", Dos({" 1:234/56.0"}));
  Faulty(
      [](FaultyFileSystem& f) { f.FailOn(FileOp::kRead, "X.LST", kReadPastEnd); },
      1, "Error reading X.LST\n");
  EXPECT_EQ(node_.Read("X.LST"), Dos({" 1:234/56.0"}));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

// A lost entry is no success: no "is added to" line, no flag.
TEST_F(RunFailureTest, ListEntryWriteFails) {
  node_.Write("HORAX.LIM", Dos({"LIST X.LST", "LIMITIN 1:234/* 10"}));
  node_.Write("X.LST", Dos({" 1:2/3.0"}));
  Faulty(
      [](FaultyFileSystem& f) { f.FailOn(FileOp::kWrite, "X.LST", kDiskFull); },
      1, "Error writing X.LST\n");
  EXPECT_EQ(
      Log(),
      Header() + LimitInLines() +
          Lines({"Stat file for 1:234/56.0 updated", "Stat Time In = 3700",
                 "File X.LST exists result: TRUE", "Error writing X.LST"}));
  EXPECT_EQ(node_.Read("X.LST"), Dos({" 1:2/3.0"}));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

TEST_F(RunFailureTest, ListAppendOpenFails) {
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  node_.Write("HORAX.LST", Dos({" 1:2/3.0"}));
  // Probe, reading, appending.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kOpen, "HORAX.LST", kAccessDenied, 3);
      },
      1, "Error writing HORAX.LST\n");
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:2/3.0"}));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
}

// The "All" line of a negated list that the add has just created.
TEST_F(RunFailureTest, AllLineWriteFails) {
  node_.Write("HORAX.LIM", Dos({"!LIST NEG.LST", "LIMITIN 1:234/* 10"}));
  // The walk's creation of NEG.LST fails with its errors ignored; the add's
  // fails checked. "All" is written into NEG.LS$ first.
  Faulty(
      [](FaultyFileSystem& f) {
        f.FailOn(FileOp::kWrite, "NEG.LS$", kDiskFull, 1, true);
      },
      1, "Error writing NEG.LST\n");
  EXPECT_FALSE(node_.Exists("NEG.LST"));
  EXPECT_FALSE(node_.Exists("NEG.LS$"));
  EXPECT_FALSE(node_.Exists("HORAX.FLG"));
  EXPECT_EQ(
      Log(),
      Header() + Lines({"File NEG.LST exists result: FALSE"}) + LimitInLines() +
          Lines({"Stat file for 1:234/56.0 updated", "Stat Time In = 3700",
                 "File NEG.LST exists result: FALSE",
                 "Error writing NEG.LST"}));
}

// Errors of the flag file are ignored: the entry and its line stand.
TEST_F(RunFailureTest, FlagInAMissingDirectory) {
  node_.Write("HORAX.CTL", Dos({"ADDRESS 1:234/1.0", "FLAG NODIR\\F.FLG"}));
  node_.Write("HORAX.LIM", Dos({"LIMITIN 1:234/* 10"}));
  Binary(0, "");
  EXPECT_EQ(node_.Read("HORAX.LST"), Dos({" 1:234/56.0"}));
  EXPECT_EQ(Log(), Header("NODIR\\F.FLG") + LimitInLines() +
                       Lines({"Stat file for 1:234/56.0 updated",
                              "Stat Time In = 3700",
                              "File HORAX.LST exists result: FALSE",
                              "File NODIR\\F.FLG exists result: FALSE",
                              " 1:234/56.0 is added to HORAX.LST"}));
}

}  // namespace
}  // namespace horax
