/*
 * Runs AccountSession on a fake file system and checks what it leaves behind: the returned
 * counter, the bytes of HORAX.DAT, the log and the console. A test puts records into base_, calls
 * Account through one of its two direction helpers, then decodes the file again with Totals.
 * Faults are set on files_, while contents are set and read through base_. totals_ lasts from call
 * to call within a test, so a second call counts as a later call of the same run until the test
 * assigns a fresh SessionTotals.
 */
#include "accounting/totals_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/run_fixture.h"
#include "support/test_platform.h"

namespace horax {
namespace {

constexpr const char* kTotalsName = "HORAX.DAT";
// kOther differs from kRemote in the node alone, so a search that compared just zone and net would
// mix the two up.
constexpr NodeAddress kRemote{1, 2, 3, 0};
constexpr NodeAddress kOther{1, 2, 4, 0};

class TotalsFileTest : public RunFixture {
 protected:
  // Leaves the direction alone, since Account sets it before the call.
  void SetSession(const NodeAddress& address, std::int32_t seconds) {
    session_.address = address;
    session_.seconds = seconds;
  }
  // Runs AccountSession for the session in `direction` and returns the
  // counter; -1 when the run ended.
  std::int32_t Account(SessionDirection direction, Counter counter) {
    // The direction decides which counter receives the seconds when a call adds the session; the
    // counter asked for is a separate choice.
    session_.direction = direction;
    std::int32_t value = 0;
    Outcome o = AccountSession(run_, session_, counter, &totals_, &value);
    if (o.ends()) {
      // Kept apart from the returned -1, which is also a possible counter value.
      exit_code_ = o.exit_code();
      return -1;
    }
    return value;
  }
  std::int32_t AccountInbound(Counter counter) {
    return Account(SessionDirection::kInbound, counter);
  }
  std::int32_t AccountOutbound(Counter counter) {
    return Account(SessionDirection::kOutbound, counter);
  }
  // Reads through base_, so a fault still set on files_ cannot disturb the check.
  std::vector<TotalsRecord> Totals() {
    return ParseTotals(base_.GetFile(kTotalsName));
  }

  // Tests that do not call SetSession add these 300 seconds: a stored 10, for example, becomes
  // 310.
  Session session_{kRemote, SessionDirection::kInbound, 300};
  // Holds whether the session is in and at which index. Assigning SessionTotals() starts a new run
  // on the same file.
  SessionTotals totals_;
  // Stays -1 until a call ends the run, so a check for exit code 1 cannot pass by default.
  int exit_code_ = -1;
};

// The inbound 300 seconds go to time_in and total_time, while time_out starts at 0.
TEST_F(TotalsFileTest, MissingFileIsCreatedWithTheSession) {
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 300);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 300, 0, 300}}));
  // One record and no header: 8 bytes of address and three 4-byte counters make 20.
  EXPECT_EQ(base_.GetFile(kTotalsName).size(), 20u);
  EXPECT_TRUE(totals_.added);
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:2/3.0 updated", "Stat Time In = 300"}));
  EXPECT_EQ(console_.text(), "");
}

// Each case starts from 100 in, 50 out and 150 in total, and adds 20 seconds. Outbound gives 50 +
// 20 = 70 and inbound 100 + 20 = 120; the total becomes 170 both ways.
TEST_F(TotalsFileTest, SessionAddsInItsDirectionAndTheCounterIsReturned) {
  struct Case {
    SessionDirection direction;
    Counter counter;
    std::int32_t result;
    TotalsRecord after;
    const char* second_line;
  };
  constexpr SessionDirection kIn = SessionDirection::kInbound;
  constexpr SessionDirection kOut = SessionDirection::kOutbound;
  // The last two cases ask for the total, yet their log line still names the counter of the
  // direction: the request chooses the result, not what is logged.
  const Case cases[] = {
      {kOut,
       Counter::kTimeOut,
       70,
       {kRemote, 100, 70, 170},
       "Stat Time Out = 70"},
      {kIn,
       Counter::kTimeIn,
       120,
       {kRemote, 120, 50, 170},
       "Stat Time In = 120"},
      {kOut,
       Counter::kTotalTime,
       170,
       {kRemote, 100, 70, 170},
       "Stat Time Out = 70"},
      {kIn,
       Counter::kTotalTime,
       170,
       {kRemote, 120, 50, 170},
       "Stat Time In = 120"},
  };
  for (const Case& c : cases) {
    // Records on both sides of the session's one show that the update hits its place exactly and
    // leaves the neighbours as they were.
    base_.SetFile(kTotalsName, TotalsBytes({{kOther, 1, 2, 3},
                                        {kRemote, 100, 50, 150},
                                        {kOther, 4, 5, 6}}));
    // Without this, later cases would count as already added and their 20 seconds would be
    // missing.
    totals_ = SessionTotals();
    SetSession(kRemote, 20);
    const int i = static_cast<int>(&c - cases);
    EXPECT_EQ(Account(c.direction, c.counter), c.result) << "case " << i;
    EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{
                            {kOther, 1, 2, 3}, c.after, {kOther, 4, 5, 6}}))
        << "case " << i;
    EXPECT_EQ(Log(), Lines({"Stat file for 1:2/3.0 updated", c.second_line}))
        << "case " << i;
  }
}

// Once the session is in, later calls read the record and write nothing.
TEST_F(TotalsFileTest, LaterCallsOfTheRunOnlyRead) {
  base_.SetFile(kTotalsName, TotalsBytes({{kRemote, 100, 50, 150}}));
  SetSession(kRemote, 20);
  EXPECT_EQ(AccountOutbound(Counter::kTotalTime), 170);
  // Takes out the lines of the first call, so that the check for an empty log below covers just
  // the later calls.
  Log();
  const std::string stored = base_.GetFile(kTotalsName);
  // A write fault is set in advance: if a later call tried to store anything, the run would end
  // and Account would return -1.
  files_.FailOn(FileOp::kWrite, kTotalsName, kDiskFull, 1, true);
  EXPECT_EQ(AccountInbound(Counter::kTotalTime), 170);
  EXPECT_EQ(AccountOutbound(Counter::kTimeOut), 70);
  // Still the 100 stored before the run, as the first call was outbound and an inbound later call
  // adds nothing.
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 100);
  EXPECT_EQ(AccountOutbound(Counter::kTotalTime), 170);
  EXPECT_EQ(base_.GetFile(kTotalsName), stored);
  EXPECT_EQ(Log(), "");
  // Zero faults used means that no write was even attempted, not just that the bytes came out
  // equal.
  EXPECT_EQ(files_.injected(), 0);
}

// Later calls read the record where the first call wrote it; should the
// file have changed under the run, the record is searched for again.
TEST_F(TotalsFileTest, LaterCallsFindTheRecordAfterTheFileChanged) {
  base_.SetFile(
      kTotalsName, TotalsBytes({{{1, 1, 1, 1}, 1, 1, 2}, {kRemote, 100, 50, 150}}));
  // The session's record is the second one, so index 1 is noted.
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 400);
  // The record now stands at index 0 and the noted index 1 lies past the end. The expected 450
  // shows it is found again without a second addition, which would give 750.
  base_.SetFile(kTotalsName, TotalsBytes({{kRemote, 400, 50, 450}}));
  EXPECT_EQ(AccountInbound(Counter::kTotalTime), 450);
  base_.SetFile(kTotalsName, TotalsBytes({{{1, 1, 1, 1}, 1, 1, 2}}));
  EXPECT_EQ(AccountInbound(Counter::kTimeIn),
            300);  // gone: added anew, as the first call would
  EXPECT_TRUE(Totals().back() == (TotalsRecord{kRemote, 300, 0, 300}));
}

// An existing file of zero bytes is treated like a missing one: the record goes to offset 0.
TEST_F(TotalsFileTest, EmptyFileGetsTheRecordAtIndexZero) {
  base_.SetFile(kTotalsName, "");
  EXPECT_EQ(AccountOutbound(Counter::kTimeOut), 300);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 0, 300, 300}}));
  EXPECT_EQ(base_.GetFile(kTotalsName).size(), 20u);
}

// All four address fields take part in the comparison: 1:2/3.0 and 1:2/3.1 are separate records.
TEST_F(TotalsFileTest, AnAddressDifferingInThePointHasItsOwnRecord) {
  base_.SetFile(kTotalsName, TotalsBytes({{kRemote, 7, 0, 7}}));
  SetSession(NodeAddress{1, 2, 3, 1}, 60);
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 60);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 7, 0, 7},
                                                 {{1, 2, 3, 1}, 60, 0, 60}}));
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:2/3.1 updated", "Stat Time In = 60"}));
}

// The search ends at the first match, so 10 + 300 goes there and the duplicate keeps its 1000.
TEST_F(TotalsFileTest, OnlyTheFirstOfTwoRecordsIsUpdated) {
  base_.SetFile(kTotalsName,
                TotalsBytes({{kRemote, 10, 0, 10}, {kRemote, 1000, 0, 1000}}));
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 310);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 310, 0, 310},
                                                 {kRemote, 1000, 0, 1000}}));
}

// A trailing fragment is no record; the new record is written over it.
TEST_F(TotalsFileTest, TrailingFragmentIsOverwrittenByANewRecord) {
  // Lengths 1 and 7 end inside the 8-byte address; 19 is one byte short of a whole record. The new
  // 20 bytes at offset 20 cover any of them, so the file ends at 40 bytes.
  for (std::size_t fragment : {1u, 7u, 19u}) {
    std::string bytes = TotalsBytes({{kOther, 1, 1, 2}});
    // The fragment holds the start of a record of the session's address;
    // it must not be taken for one.
    bytes += TotalsBytes({{kRemote, 5, 5, 10}}).substr(0, fragment);
    base_.SetFile(kTotalsName, bytes);
    totals_ = SessionTotals();
    EXPECT_EQ(AccountInbound(Counter::kTimeIn), 300) << fragment;
    EXPECT_EQ(base_.GetFile(kTotalsName),
              TotalsBytes({{kOther, 1, 1, 2}, {kRemote, 300, 0, 300}}))
        << fragment;
  }
}

// Updating in place writes the 20 bytes of the record and does not cut the file, so the three
// bytes behind it survive.
TEST_F(TotalsFileTest, FragmentBehindAFoundRecordStaysAsItIs) {
  std::string bytes = TotalsBytes({{kRemote, 5, 0, 5}}) + "abc";
  base_.SetFile(kTotalsName, bytes);
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 305);
  EXPECT_EQ(base_.GetFile(kTotalsName),
            TotalsBytes({{kRemote, 305, 0, 305}}) + "abc");
}

TEST_F(TotalsFileTest, AdditionsWrapAroundIn32Bits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // With 10 seconds added, time_in goes from kMax - 9 to kMax + 1, which wraps to kMin, and the
  // total from kMax to kMin + 9.
  base_.SetFile(kTotalsName, TotalsBytes({{kRemote, kMax - 9, 3, kMax}}));
  SetSession(kRemote, 10);
  EXPECT_EQ(AccountInbound(Counter::kTotalTime), kMin + 9);
  EXPECT_EQ(Totals(),
            (std::vector<TotalsRecord>{{kRemote, kMin, 3, kMin + 9}}));
  EXPECT_EQ(Log(), Lines({"Stat file for 1:2/3.0 updated",
                          "Stat Time In = -2147483648"}));
}

// A session of 0 seconds still creates a record and logs its lines. The second run finds that
// record and adds -30 to it, without clamping at 0.
TEST_F(TotalsFileTest, NegativeAndZeroDurationsAreAccounted) {
  SetSession(kRemote, 0);
  EXPECT_EQ(AccountOutbound(Counter::kTimeOut), 0);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 0, 0, 0}}));
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:2/3.0 updated", "Stat Time Out = 0"}));
  totals_ = SessionTotals();
  SetSession(kRemote, -30);
  EXPECT_EQ(AccountOutbound(Counter::kTimeOut), -30);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kRemote, 0, -30, -30}}));
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:2/3.0 updated", "Stat Time Out = -30"}));
}

// The search reads the file in blocks: records far into it are found and
// updated in place.
TEST_F(TotalsFileTest, RecordsBeyondTheFirstBlockAreFound) {
  std::vector<TotalsRecord> records;
  // The node equals the index, so the record for node 9000 is known to stand at index 9000.
  // TotalsReader takes 4096 records a block, which puts that index in its third block (8192 to
  // 12287).
  for (std::uint16_t i = 0; i < 10000; ++i) {
    records.push_back({{1, 2, i, 1}, i, 0, i});
  }
  base_.SetFile(kTotalsName, TotalsBytes(records));
  SetSession(NodeAddress{1, 2, 9000, 1}, 5);
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 9005);
  records[9000] = {{1, 2, 9000, 1}, 9005, 0, 9005};
  EXPECT_EQ(Totals(), records);
  // Nodes end at 9999, so this address is missing: the search has to reach the end of the file
  // before the record is appended at index 10000.
  SetSession(NodeAddress{1, 2, 10000, 1}, 5);
  totals_ = SessionTotals();
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 5);
  records.push_back({{1, 2, 10000, 1}, 5, 0, 5});
  EXPECT_EQ(Totals(), records);
}

// A failed step of storing the record ends the run before anything says
// it was stored.
TEST_F(TotalsFileTest, FailedStoreIsAWriteError) {
  // nth counts the calls of op on HORAX.DAT, so one case picks out a single step of storing the
  // record.
  struct Case {
    FileOp op;
    int nth;
    bool file_exists;
  };
  const Case cases[] = {
      // The creation is the second open; the first finds the file missing.
      {FileOp::kOpen, 2, false},
      // The first seek starts the search, the second moves to the record.
      {FileOp::kSeek, 2, true},
      {FileOp::kWrite, 1, true},
      {FileOp::kClose, 1, true},
      {FileOp::kWrite, 1, false},
  };
  for (const Case& c : cases) {
    // A file system, console and run of its own for each case keep messages and open files of one
    // failure out of the next.
    FakeFileSystem base;
    const std::string stored = TotalsBytes({{kRemote, 1, 2, 3}});
    if (c.file_exists) base.SetFile(kTotalsName, stored);
    FaultyFileSystem faulty(base);
    faulty.FailOn(c.op, kTotalsName, kDiskFull, c.nth);
    RecordingConsole console;
    FixedClock clock;
    RunContext run(Platform{faulty, console, clock});
    // The log goes through the same faulty file system, but the fault is tied to the name
    // HORAX.DAT and does not hit it.
    ASSERT_EQ(run.log.Open("HORAX.LOG"), kOk);
    run.log_active = true;
    SessionTotals totals;
    std::int32_t counter = 0;
    Outcome o =
        AccountSession(run, session_, Counter::kTimeIn, &totals, &counter);
    const int op = static_cast<int>(c.op);
    ASSERT_TRUE(o.ends()) << op;
    EXPECT_EQ(o.exit_code(), 1) << op;
    EXPECT_EQ(console.text(), "Error writing HORAX.DAT\n") << op;
    // The session must not count as added after a failure, not even when the write succeeded and
    // just the close failed.
    EXPECT_FALSE(totals.added) << op;
    run.log.Close();
    EXPECT_EQ(base.GetFile("HORAX.LOG"),
              std::string(kTestPrefix) + "Error writing HORAX.DAT\r\n")
        << op;
    // A failed close comes after the write, so the contents may already be new there; the earlier
    // failures must leave the old bytes.
    if (c.file_exists && c.op != FileOp::kClose) {
      EXPECT_EQ(base.GetFile(kTotalsName), stored) << op;
    }
    // The log is closed by now, so zero means the handle of HORAX.DAT was given back on the
    // failure path too.
    EXPECT_EQ(base.open_files(), 0) << op;
  }
}

// Access denied must not be mistaken for a missing file: going on to create one could cost the
// stored totals.
TEST_F(TotalsFileTest, FileThatCannotBeOpenedIsNeverEmptied) {
  const std::string stored = TotalsBytes({{kRemote, 1, 2, 3}});
  base_.SetFile(kTotalsName, stored);
  files_.FailOn(FileOp::kOpen, kTotalsName, kAccessDenied);
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), -1);
  EXPECT_EQ(exit_code_, 1);
  EXPECT_EQ(console_.text(), "Error opening HORAX.DAT\n");
  EXPECT_EQ(Log(), Lines({"Error opening HORAX.DAT"}));
  EXPECT_EQ(base_.GetFile(kTotalsName), stored);
  EXPECT_FALSE(totals_.added);
}

// The first open can say "not found" for an existing file (as a probe
// can); the creation then opens that file as it stands.
TEST_F(TotalsFileTest, FileFoundAfterAllIsUpdatedNotReplaced) {
  base_.SetFile(kTotalsName, TotalsBytes({{kOther, 9, 9, 18}, {kRemote, 1, 2, 3}}));
  files_.FailOn(FileOp::kOpen, kTotalsName, kFileNotFound);
  // 1 + 300 at index 1, with the record in front of it intact: the second open kept the contents.
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 301);
  EXPECT_EQ(Totals(), (std::vector<TotalsRecord>{{kOther, 9, 9, 18},
                                                 {kRemote, 301, 2, 303}}));
}

TEST_F(TotalsFileTest, FailedReadIsAReadError) {
  // 5000 records take 100000 bytes, more than the 81920 of one TotalsReader block. None has the
  // session's address, so the search cannot stop before the second read.
  std::vector<TotalsRecord> records(5000, TotalsRecord{kOther, 1, 1, 2});
  const std::string stored = TotalsBytes(records);
  base_.SetFile(kTotalsName, stored);
  for (int nth : {1, 2}) {
    files_.FailOn(FileOp::kRead, kTotalsName, kAccessDenied, nth);
    totals_ = SessionTotals();
    // The console text adds up over calls, so it is emptied before the message is compared.
    console_.clear();
    EXPECT_EQ(AccountInbound(Counter::kTimeIn), -1) << nth;
    EXPECT_EQ(exit_code_, 1) << nth;
    EXPECT_EQ(console_.text(), "Error reading HORAX.DAT\n") << nth;
    EXPECT_EQ(Log(), Lines({"Error reading HORAX.DAT"})) << nth;
    // Had the failed read passed for the end of the file, a new record would have been written.
    EXPECT_EQ(base_.GetFile(kTotalsName), stored) << nth;
  }
}

TEST_F(TotalsFileTest, TotalsLinesGoToTheLogOnly) {
  run_.log_active = false;
  EXPECT_EQ(AccountInbound(Counter::kTimeIn), 300);
  EXPECT_EQ(console_.text(), "");
  // The totals lines are no detail lines: they are logged all the same.
  EXPECT_EQ(Log(),
            Lines({"Stat file for 1:2/3.0 updated", "Stat Time In = 300"}));
}

}  // namespace
}  // namespace horax
