/*
 * Puts hand-made history files into a fake file system, runs ReadLastSession on them and checks
 * the outcome, the session, the console text and the log. The fixture layers a fault-injecting
 * file system over the fake one and builds a RunContext on top, with its log already open. Tests
 * store bytes through base_, call Read, and look at the log last, since fetching it closes it. One
 * test builds its own set of these objects per case, and the final one checks the flags word
 * without reading a file.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>

#include <string>

#include "history/session_record.h"
#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/test_platform.h"

namespace horax {
namespace {

constexpr const char* kHistory = "T-HIST.$01";
constexpr NodeAddress kRemote{1, 234, 56, 0};

class HistoryFileTest : public ::testing::Test {
 protected:
  HistoryFileTest() : run_(Platform{files_, console_, clock_}) {
    EXPECT_EQ(run_.log.Open("HORAX.LOG"), kOk);
    // Set by hand, because the tests call ReadLastSession directly and nothing before it marks the
    // log active.
    run_.log_active = true;
  }

  Outcome Read() { return ReadLastSession(run_, kHistory, &session_); }

  // Closes the log before fetching its text, so no Read may follow that still expects to log.
  std::string Log() {
    run_.log.Close();
    return base_.GetFile("HORAX.LOG");
  }

  // Declaration order is construction order: files_ is built from base_, and run_ from files_,
  // console_ and clock_, so each must stay below what it is built from.
  FakeFileSystem base_;
  FaultyFileSystem files_{base_};
  RecordingConsole console_;
  FixedClock clock_;
  RunContext run_;
  Session session_;
};

// The session that 100 record bytes tell of.
Session SessionOfBytes(const std::string& bytes) {
  SessionRecord record;
  // The copy has no bound of its own, so bytes may hold at most 100 characters; a shorter string
  // leaves the rest of the record zero.
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  return SessionOfRecord(record);
}

const std::string kReadErrorLine =
    std::string(kTestPrefix) + "Error reading T-HIST file.\r\n";

// The smallest readable file: 2 + 100 = 102 bytes, so the reader seeks to 102 - 100 = 2, right
// behind the marker.
TEST_F(HistoryFileTest, OneRecordIsTheSession) {
  std::string record = SessionBytes(kRemote, 700, kFlagInbound);
  base_.SetFile(kHistory, HistoryBytes({record}));
  Outcome o = Read();
  EXPECT_FALSE(o.ends());
  EXPECT_EQ(session_, SessionOfBytes(record));
  EXPECT_EQ(session_.address, kRemote);
  EXPECT_EQ(session_.seconds, 700);
  EXPECT_EQ(console_.text(), "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(base_.GetFile(kHistory), HistoryBytes({record}));
  EXPECT_EQ(base_.open_files(), 0);
}

TEST_F(HistoryFileTest, TheLastRecordIsTakenNeverAnEarlierOne) {
  std::string bytes = HistoryBytes({});
  // Address and length both carry i, so a record from the wrong place shows in either. The file
  // has 100002 bytes and the last record starts at 99902.
  for (std::uint16_t i = 1; i <= 1000; ++i) {
    bytes += SessionBytes(NodeAddress{1, 2, i, 0}, i, kFlagOutbound);
  }
  base_.SetFile(kHistory, bytes);
  EXPECT_FALSE(Read().ends());
  EXPECT_EQ(session_.address, (NodeAddress{1, 2, 1000, 0}));
  EXPECT_EQ(session_.seconds, 1000);
}

// Whatever the length, the last 100 bytes are the record.
TEST_F(HistoryFileTest, LengthOffTheRecordGridTakesTheLast100Bytes) {
  std::string record = SessionBytes(kRemote, -5, kFlagInbound);
  for (std::size_t extra : {1u, 37u, 99u}) {
    // With extra = 37 the file has 2 + 100 + 37 + 100 = 239 bytes and the reader seeks to 139,
    // where the appended record starts; counting in steps of 100 from the marker would land in the
    // filler.
    std::string bytes =
        HistoryBytes({SessionBytes(NodeAddress{9, 9, 9, 9}, 1, 0)}) +
        std::string(extra, '\x11');
    bytes += record;
    base_.SetFile(kHistory, bytes);
    ASSERT_FALSE(Read().ends()) << extra;
    EXPECT_EQ(session_, SessionOfBytes(record)) << extra;
    EXPECT_EQ(session_.seconds, -5) << extra;
  }
  // 2 + 100 + 50 bytes: the record straddles the first one.
  std::string first = SessionBytes(kRemote, 1, 0);
  // Size 152 seeks to 52, so the record is the second half of first followed by the 50 filler
  // bytes.
  std::string bytes = HistoryBytes({first}) + std::string(50, '\x22');
  base_.SetFile(kHistory, bytes);
  ASSERT_FALSE(Read().ends());
  EXPECT_EQ(session_, SessionOfBytes(bytes.substr(52)));
}

TEST_F(HistoryFileTest, WrongByteOrderOfTheMarkerIsCorrupted) {
  std::string bytes = HistoryBytes({SessionBytes(kRemote, 700, kFlagInbound)});
  // The marker is stored low byte first, so 00 F1 decodes to 61696 instead of 241.
  bytes[0] = '\x00';
  bytes[1] = '\xF1';
  base_.SetFile(kHistory, bytes);
  Outcome o = Read();
  ASSERT_TRUE(o.ends());
  EXPECT_EQ(o.exit_code(), 2);
  EXPECT_EQ(console_.text(), "");
  EXPECT_EQ(Log(), std::string(kTestPrefix) + "T-HIST file is corrupted.\r\n");
  EXPECT_EQ(base_.open_files(), 0);
}

TEST_F(HistoryFileTest, OtherMarkersAreCorruptedEvenWithoutRecords) {
  // The marker is judged before the size, so these two-byte files end with code 2 and not with the
  // code 1 of a missing record.
  for (const char* marker : {"\xF1\x01", "\xF0\x00", "\x00\x00"}) {
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    base_.SetFile(kHistory, std::string(marker, 2));
    Outcome o = Read();
    ASSERT_TRUE(o.ends());
    EXPECT_EQ(o.exit_code(), 2);
  }
  EXPECT_EQ(console_.text(), "");
}

// No marker, or a marker with less than a whole record behind it.
TEST_F(HistoryFileTest, ShortFilesCannotBeRead) {
  // Sizes 0 and 1 fail while the marker is read; 2 to 101 pass the marker but fall short of the
  // 102 bytes needed.
  for (std::size_t size : {0u, 1u, 2u, 3u, 50u, 101u}) {
    std::string bytes = HistoryBytes({SessionBytes(kRemote, 700, 1)});
    bytes.resize(size);
    base_.SetFile(kHistory, bytes);
    console_.clear();
    Outcome o = Read();
    ASSERT_TRUE(o.ends()) << size;
    EXPECT_EQ(o.exit_code(), 1) << size;
    EXPECT_EQ(console_.text(), "Error reading T-HIST file.\n") << size;
    // *session is assigned only after the whole record has been read, so it keeps its default
    // here.
    EXPECT_EQ(session_.address, NodeAddress{}) << size;
  }
  std::string lines;
  // The log stays open through all six rounds and gathers one line from each.
  for (int i = 0; i < 6; ++i) lines += kReadErrorLine;
  EXPECT_EQ(Log(), lines);
  EXPECT_EQ(base_.open_files(), 0);
}

TEST_F(HistoryFileTest, MissingFileCannotBeRead) {
  Outcome o = Read();
  ASSERT_TRUE(o.ends());
  EXPECT_EQ(o.exit_code(), 1);
  EXPECT_EQ(console_.text(), "Error reading T-HIST file.\n");
  EXPECT_EQ(Log(), kReadErrorLine);
  // The file is opened read-only, and a failed attempt must not create it.
  EXPECT_FALSE(base_.HasFile(kHistory));
}

// Every failing step of the reading ends the run the same way.
TEST_F(HistoryFileTest, FailingStepsAreReadErrors) {
  const FileOp ops[] = {FileOp::kOpen, FileOp::kRead, FileOp::kSize,
                        FileOp::kSeek};
  for (FileOp op : ops) {
    for (int nth : {1, 2}) {
      // ReadLastSession reads twice, first the marker and then the record, but opens, sizes and
      // seeks once.
      if (nth == 2 && op != FileOp::kRead) continue;
      FakeFileSystem base;
      base.SetFile(kHistory, HistoryBytes({SessionBytes(kRemote, 700, 1)}));
      FaultyFileSystem faulty(base);
      faulty.FailOn(op, kHistory, kAccessDenied, nth);
      RecordingConsole console;
      FixedClock clock;
      RunContext run(Platform{faulty, console, clock});
      ASSERT_EQ(run.log.Open("HORAX.LOG"), kOk);
      run.log_active = true;
      Session session;
      Outcome o = ReadLastSession(run, kHistory, &session);
      ASSERT_TRUE(o.ends()) << static_cast<int>(op) << " " << nth;
      EXPECT_EQ(o.exit_code(), 1) << static_cast<int>(op) << " " << nth;
      EXPECT_EQ(console.text(), "Error reading T-HIST file.\n");
      run.log.Close();
      EXPECT_EQ(base.GetFile("HORAX.LOG"), kReadErrorLine);
      EXPECT_EQ(base.open_files(), 0);
      // Shows that the planned failure was really reached.
      EXPECT_EQ(faulty.injected(), 1);
    }
  }
}

struct FlagsCase {
  std::uint16_t flags;
  SessionDirection direction;
};

TEST(SessionRecordTest, DirectionFromTheFlagsWord) {
  constexpr SessionDirection kIn = SessionDirection::kInbound;
  constexpr SessionDirection kOut = SessionDirection::kOutbound;
  // Bit 0 alone decides: 0x0003 has both low bits and is inbound, 0xFFFC lacks both and is
  // outbound.
  const FlagsCase cases[] = {
      {0x0000, kOut}, {0x0001, kIn},  {0x0002, kOut}, {0x0003, kIn},
      {0x0004, kOut}, {0xFFFC, kOut}, {0xFFFF, kIn},  {0x8001, kIn},
  };
  for (const FlagsCase& c : cases) {
    SessionRecord record;
    std::string bytes = SessionBytes(kRemote, 1, c.flags);
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    EXPECT_EQ(record.flags(), c.flags);
    EXPECT_EQ(DirectionOfFlags(record.flags()), c.direction)
        << "flags " << c.flags;
  }
}

}  // namespace
}  // namespace horax
