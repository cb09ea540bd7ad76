#include "platform/whole_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace horax
