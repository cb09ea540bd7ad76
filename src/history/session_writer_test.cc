/*
 * Checks the bytes of a record made from a session, and that appending it either extends the
 * history file properly or leaves it as it was. Expected records are spelled out byte by byte
 * rather than encoded, so a mistake in the encoding cannot hide on both sides. The file tests
 * compare the whole content before and after a call. Failures come from a wrapper that refuses a
 * chosen operation, or from a file system that really stores half the data before it reports an
 * error.
 */
#include "history/session_writer.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"

namespace horax {
namespace {

constexpr char kFile[] = "T-HIST.$01";
// The length is given because the second byte is zero and would end a plain C string; low byte
// first, the two bytes make 241.
const std::string kMarker("\xF1\x00", 2);

std::string Bytes(const SessionRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.bytes.data()),
                     r.bytes.size());
}

// The record as the mailer lays it out, built by hand: fields at their
// offsets, every other byte zero.
std::string ExpectedRecord(std::string_view fields_at_0,
                           std::string_view duration, std::string_view flags) {
  std::string r(kSessionRecordSize, '\0');
  // Each replace swaps a field for as many bytes as it removes, so the record stays 100 bytes
  // long. Callers pass strings with explicit lengths because the fields contain zero bytes.
  r.replace(0, fields_at_0.size(), fields_at_0);
  r.replace(12, duration.size(), duration);
  r.replace(26, flags.size(), flags);
  return r;
}

TEST(SessionWriterTest, RecordHoldsTheFieldsAtTheirOffsetsAndZerosElsewhere) {
  // Worked values, low byte first: 5020 is 0x139C and gives 9C 13, 1000 is 0x03E8 and gives E8 03,
  // 900 is 0x0384 and gives 84 03 00 00.
  SessionRecord in = MakeSessionRecord(
      {NodeAddress{2, 5020, 1000, 1}, SessionDirection::kInbound, 900});
  EXPECT_EQ(Bytes(in),
            ExpectedRecord(std::string("\x02\x00\x9C\x13\xE8\x03\x01\x00", 8),
                           std::string("\x84\x03\x00\x00", 4),
                           std::string("\x01\x00", 2)));
  // The upper limits: 65535 fills both bytes of the zone, and 2147483647 is 0x7FFFFFFF, whose top
  // byte 7F comes last.
  SessionRecord out = MakeSessionRecord(
      {NodeAddress{65535, 1, 2, 0}, SessionDirection::kOutbound, 2147483647});
  EXPECT_EQ(Bytes(out),
            ExpectedRecord(std::string("\xFF\xFF\x01\x00\x02\x00\x00\x00", 8),
                           std::string("\xFF\xFF\xFF\x7F", 4),
                           std::string("\x02\x00", 2)));
  // And the reader's view of them agrees.
  EXPECT_EQ(DirectionOfFlags(in.flags()), SessionDirection::kInbound);
  EXPECT_EQ(DirectionOfFlags(out.flags()), SessionDirection::kOutbound);
  EXPECT_EQ(out.duration(), 2147483647);
  EXPECT_EQ(FormatAddress(in.address()), "2:5020/1000.1");
}

TEST(SessionWriterTest, MakesAMissingOrEmptyFileWithItsMarkerAndAppendsAfter) {
  SessionRecord a = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  SessionRecord b = MakeSessionRecord(
      {NodeAddress{1, 2, 4, 0}, SessionDirection::kOutbound, 20});
  FakeFileSystem files;

  // The first open finds no file, so one is created; its size of 0 makes AppendSession write the
  // marker and the record together, 102 bytes.
  AppendResult first = AppendSession(files, kFile, a);
  EXPECT_EQ(first.failure, AppendFailure::kNone);
  EXPECT_TRUE(first.created);
  EXPECT_EQ(files.GetFile(kFile), kMarker + Bytes(a));

  // Any letter case finds the same file.
  AppendResult second = AppendSession(files, "t-hist.$01", b);
  EXPECT_EQ(second.failure, AppendFailure::kNone);
  // This call finds 102 bytes, checks the marker and writes at offset 102 without a second marker.
  EXPECT_FALSE(second.created);
  EXPECT_EQ(files.GetFile(kFile), kMarker + Bytes(a) + Bytes(b));

  // An existing empty file takes the same size 0 path as a new one, so it gets a marker instead of
  // being refused for lacking one.
  files.SetFile("EMPTY", "");
  EXPECT_EQ(AppendSession(files, "EMPTY", a).failure, AppendFailure::kNone);
  EXPECT_EQ(files.GetFile("EMPTY"), kMarker + Bytes(a));
  EXPECT_EQ(files.open_files(), 0);
}

TEST(SessionWriterTest, AFileWithAnotherMarkerIsLeftAlone) {
  SessionRecord r = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  // The one-byte file ends before the marker is complete, which counts as a bad marker and not as
  // a read error. F2 00 is 242, just one off the right value.
  const std::string cases[] = {
      std::string("\x00\xF1", 2) + Bytes(r),  // the marker in the wrong order
      "\xF1",                                 // half a marker
      "HORAX.LST is a text file\r\n",
      std::string("\xF2\x00", 2),
  };
  for (const std::string& content : cases) {
    FakeFileSystem files;
    files.SetFile(kFile, content);
    AppendResult result = AppendSession(files, kFile, r);
    EXPECT_EQ(result.failure, AppendFailure::kBadMarker) << content;
    EXPECT_EQ(files.GetFile(kFile), content) << content;
    EXPECT_EQ(files.open_files(), 0);
  }
}

// Writes half of what it is given, then reports a full disk.
class HalfWritingFileSystem : public FakeFileSystem {
 public:
  // Half the data really lands in the file, 50 bytes of a lone record or 51 of marker plus record,
  // so the undo has something to remove.
  DosError Write(FileHandle file, std::string_view data) override {
    (void)FakeFileSystem::Write(file, data.substr(0, data.size() / 2));
    return kDiskFull;
  }
};

TEST(SessionWriterTest, AShortWriteIsUndone) {
  SessionRecord r = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  HalfWritingFileSystem files;
  const std::string before = kMarker + Bytes(r);
  files.SetFile(kFile, before);
  // The file grows from 102 to 152 bytes before the error; the undo seeks back to 102 and
  // truncates there.
  AppendResult result = AppendSession(files, kFile, r);
  EXPECT_EQ(result.failure, AppendFailure::kWrite);
  EXPECT_EQ(result.error, kDiskFull);
  EXPECT_EQ(files.GetFile(kFile), before);

  // A file this call made is taken away again.
  EXPECT_EQ(AppendSession(files, "NEW", r).failure, AppendFailure::kWrite);
  EXPECT_FALSE(files.HasFile("NEW"));
}

TEST(SessionWriterTest, FailedOperationsLeaveTheFileAsItWas) {
  struct Case {
    FileOp op;
    int nth;
    bool exists;
    AppendFailure failure;
  };
  // In the second row the first open fails by itself because the file is missing, so the injected
  // failure hits the creating open. A failed seek skips the write, so no byte has been added by
  // then.
  const Case cases[] = {
      {FileOp::kOpen, 1, true, AppendFailure::kOpen},
      {FileOp::kOpen, 2, false, AppendFailure::kOpen},  // the creation
      {FileOp::kSize, 1, true, AppendFailure::kRead},
      {FileOp::kSize, 1, false, AppendFailure::kRead},
      {FileOp::kRead, 1, true, AppendFailure::kRead},
      {FileOp::kSeek, 1, true, AppendFailure::kWrite},
      {FileOp::kWrite, 1, true, AppendFailure::kWrite},
      {FileOp::kWrite, 1, false, AppendFailure::kWrite},
  };
  SessionRecord r = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  const std::string before = kMarker + Bytes(r);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "op " << static_cast<int>(c.op) << " nth " << c.nth
                 << " exists " << c.exists);
    FakeFileSystem base;
    if (c.exists) base.SetFile(kFile, before);
    // The file is stored in base directly, and AppendSession works through the wrapper, so the
    // setup and the checks never meet the injected failure.
    FaultyFileSystem files(base);
    files.FailOn(c.op, kFile, kAccessDenied, c.nth);
    AppendResult result = AppendSession(files, kFile, r);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.error, kAccessDenied);
    // A file made by the failed call must be gone again, and one that was there before must
    // remain.
    EXPECT_EQ(base.HasFile(kFile), c.exists);
    if (c.exists) {
      EXPECT_EQ(base.GetFile(kFile), before);
    }
    // Some failure paths return without calling Close; the handle is then released by ScopedFile.
    EXPECT_EQ(base.open_files(), 0);
  }
}

TEST(SessionWriterTest, AFailedCloseIsReported) {
  SessionRecord r = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  FakeFileSystem base;
  FaultyFileSystem files(base);
  // By the time Close fails the write has been accepted, so AppendSession reports kClose and
  // undoes nothing. The content is not checked, as the record may or may not be stored.
  files.FailOn(FileOp::kClose, kFile, kDiskFull);
  AppendResult result = AppendSession(files, kFile, r);
  EXPECT_EQ(result.failure, AppendFailure::kClose);
  EXPECT_EQ(result.error, kDiskFull);
}

TEST(SessionWriterTest, NoFileWhereADirectoryOrNoDirectoryIs) {
  SessionRecord r = MakeSessionRecord(
      {NodeAddress{1, 2, 3, 0}, SessionDirection::kInbound, 10});
  FakeFileSystem files;
  files.AddDirectory("TMAIL");
  // Only kFileNotFound leads to an attempt to create the file. A directory gives kAccessDenied and
  // a missing directory kPathNotFound, so both come back from the first open unchanged.
  AppendResult dir = AppendSession(files, "TMAIL", r);
  EXPECT_EQ(dir.failure, AppendFailure::kOpen);
  EXPECT_EQ(dir.error, kAccessDenied);
  AppendResult missing = AppendSession(files, "NODIR\\T-HIST.$01", r);
  EXPECT_EQ(missing.failure, AppendFailure::kOpen);
  EXPECT_EQ(missing.error, kPathNotFound);
}

}  // namespace
}  // namespace horax
