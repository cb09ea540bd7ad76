#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"

namespace horax {
namespace {

TEST(WholeFileTest, TemporaryNameLiesBesideAndIsNeverLonger) {
  const std::string long_name = std::string(78, 'd') + "\\LONG.LST";
  const struct {
    std::string name;
    std::string temporary;
  } cases[] = {
      {"FREQ.LST", "FREQ.LS$"},
      {"C:\\TMAIL\\NEG.LST", "C:/TMAIL/NEG.LS$"},
      {"  neg.lst  ", "neg.ls$"},
      {"LIST", "LIS$"},
      {"ODD.$", "ODD.~"},
      {"X", "$"},
      // Only the first 79 characters name the file: the temporary differs
      // from it within them.
      {long_name, std::string(78, 'd') + "$"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TemporaryNameFor(c.name), c.temporary) << "«" << c.name << "»";
  }
}

TEST(WholeFileTest, CreatesWholeAndNeverReplaces) {
  FakeFileSystem files;
  files.SetFile("OLD.LS$", "left by a run that died");
  WholeFileResult made = CreateWholeFile(files, "OLD.LST", "All\r\n");
  EXPECT_EQ(made.error, kOk);
  EXPECT_FALSE(made.in_writing);
  EXPECT_EQ(files.FileNames(), std::vector<std::string>{"OLD.LST"});
  EXPECT_EQ(files.GetFile("OLD.LST"), "All\r\n");

  made = CreateWholeFile(files, "old.lst", "new");
  EXPECT_EQ(made.error, kFileExists);
  EXPECT_EQ(files.FileNames(), std::vector<std::string>{"OLD.LST"});
  EXPECT_EQ(files.GetFile("OLD.LST"), "All\r\n");
  EXPECT_EQ(files.open_files(), 0);
}

TEST(WholeFileTest, AFailedStepLeavesNoFile) {
  for (FileOp op : {FileOp::kOpen, FileOp::kWrite, FileOp::kFlush,
                    FileOp::kClose, FileOp::kRename}) {
    FakeFileSystem base;
    FaultyFileSystem files(base);
    files.FailOn(op, op == FileOp::kRename ? "A.LST" : "A.LS$", kDiskFull);
    WholeFileResult made = CreateWholeFile(files, "A.LST", "All\r\n");
    EXPECT_EQ(made.error, kDiskFull) << static_cast<int>(op);
    EXPECT_EQ(made.in_writing, op != FileOp::kOpen && op != FileOp::kRename)
        << static_cast<int>(op);
    EXPECT_TRUE(base.FileNames().empty()) << static_cast<int>(op);
    EXPECT_EQ(base.open_files(), 0) << static_cast<int>(op);
  }
}

// A file written without a flush is never flushed, and is whole all the
// same; one written to the disk is not named when its flush fails.
TEST(WholeFileTest, AFileNotFlushedIsWholeAndNamed) {
  for (WholeFileFlush flush : {WholeFileFlush::kNone, WholeFileFlush::kToDisk}) {
    FakeFileSystem base;
    base.SetFile("PAGE.HTM", "old");
    FaultyFileSystem files(base);
    files.FailOn(FileOp::kFlush, "PAGE.HT$", kDiskFull);
    WholeFileWriter page(files);
    ASSERT_EQ(page.Begin("PAGE.HTM", WholeFileMode::kReplace,
                         TemporaryName::kFixed, flush),
              kOk);
    ASSERT_EQ(page.Write("new"), kOk);
    const bool flushed = flush == WholeFileFlush::kToDisk;
    EXPECT_EQ(page.Commit(), flushed ? kDiskFull : kOk);
    EXPECT_EQ(base.FileNames(), std::vector<std::string>{"PAGE.HTM"});
    EXPECT_EQ(base.GetFile("PAGE.HTM"), flushed ? "old" : "new");
    EXPECT_EQ(base.open_files(), 0);
  }
}

TEST(WholeFileTest, UniqueTemporaryNamesLieBesideAndFitIn79) {
  const struct {
    std::string name;
    std::uint64_t random;
    std::string temporary;
  } cases[] = {
      {"PAGE.HTM", 0, "~0000000.$$$"},
      {"PAGE.HTM", 1, "~1000000.$$$"},
      {"PAGE.HTM", 32 + 31, "~Z100000.$$$"},
      {"/var/www/html/horax.html", 5, "/var/www/html/~5000000.$$$"},
      {"C:\\WWW\\USAGE.HTM", 2, "C:/WWW/~2000000.$$$"},
      // Fewer letters where the directory leaves less room, never fewer
      // than four.
      {std::string(69, 'd') + "/P.HTM", 0, std::string(69, 'd') + "/~0000.$$$"},
      {std::string(70, 'd') + "/P.HTM", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UniqueTemporaryNameFor(c.name, c.random), c.temporary)
        << "«" << c.name << "»";
    EXPECT_LE(c.temporary.size(), kMaxDosName);
  }
}

// A unique temporary never touches what it finds: a name that is taken is
// left alone and another one chosen; the file before is replaced whole.
TEST(WholeFileTest, UniqueTemporariesTakeAnotherNameAndReplace) {
  FakeFileSystem base;
  base.SetFile("PAGE.HTM", "old page");
  FaultyFileSystem files(base);
  // The first name chosen is taken: its exclusive creation fails.
  files.FailOperation(1, kFileExists);
  WholeFileResult made =
      WriteWholeFile(files, "PAGE.HTM", "new page", WholeFileMode::kReplace,
                     TemporaryName::kUnique);
  EXPECT_EQ(made.error, kOk);
  EXPECT_EQ(base.FileNames(), std::vector<std::string>{"PAGE.HTM"});
  EXPECT_EQ(base.GetFile("PAGE.HTM"), "new page");
  EXPECT_EQ(base.open_files(), 0);

  // kCreate never replaces, with either temporary.
  for (TemporaryName place : {TemporaryName::kFixed, TemporaryName::kUnique}) {
    made = WriteWholeFile(base, "page.htm", "other", WholeFileMode::kCreate,
                          place);
    EXPECT_EQ(made.error, kFileExists);
    EXPECT_FALSE(made.in_writing);
    EXPECT_EQ(base.FileNames(), std::vector<std::string>{"PAGE.HTM"});
    EXPECT_EQ(base.GetFile("PAGE.HTM"), "new page");
  }
}

// A writer given up before its commit takes its temporary along.
TEST(WholeFileTest, AWriterNotCommittedLeavesNothing) {
  FakeFileSystem files;
  {
    WholeFileWriter writer(files);
    ASSERT_EQ(writer.Begin("HORAX.STA", WholeFileMode::kReplace,
                           TemporaryName::kFixed),
              kOk);
    ASSERT_EQ(writer.Write("half"), kOk);
    EXPECT_EQ(files.FileNames(), std::vector<std::string>{"HORAX.ST$"});
  }
  EXPECT_TRUE(files.FileNames().empty());
  EXPECT_EQ(files.open_files(), 0);
}

}  // namespace
}  // namespace horax
