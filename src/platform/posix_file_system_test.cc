#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() : files_(node_.path()) {}
  NodeDir node_;
  NativeFileSystem files_;
};

TEST_F(PosixFileSystemTest, ErrnoMapping) {
  node_.MakeDir("SUB");
  const std::string sub = node_.PathOf("SUB");
  const struct {
    int err;
    std::string path;
    DosError error;
  } cases[] = {
      {0, "", kOk},
      {ENOENT, sub + "/MISSING", kFileNotFound},
      {ENOENT, sub + "/NODIR/MISSING", kPathNotFound},
      {ENOTDIR, sub + "/X", kPathNotFound},
      {EMFILE, "", kTooManyOpenFiles},
      {ENFILE, "", kTooManyOpenFiles},
      {EACCES, "", kAccessDenied},
      {EISDIR, "", kAccessDenied},
      {EPERM, "", kAccessDenied},
      {EROFS, "", kAccessDenied},
      {ENOSPC, "", kDiskFull},
      {EBADF, "", kFileNotOpen},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.path), c.error)
        << "errno " << c.err << " " << c.path;
  }
}

TEST_F(PosixFileSystemTest, FullDiskWriteGives101) {
  NativeFileSystem root("/");
  for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kOpenOrCreate}) {
    FileHandle f = kNoFile;
    ASSERT_EQ(root.Open("/dev/full", mode, &f), kOk) << ModeName(mode);
    EXPECT_EQ(root.Write(f, "line\r\n"), kDiskFull) << ModeName(mode);
    EXPECT_EQ(root.Close(f), kOk) << ModeName(mode);
  }
}

// Names are resolved in the directories themselves: an entry spelt as
// written wins over one of another letter case, and "." and ".." are the
// directories they name; a name with "/" in front is absolute.
TEST_F(PosixFileSystemTest, DosNamesAreResolvedInTheDirectories) {
  node_.MakeDir("SysDir/Deeper");
  node_.Write("SysDir/Deeper/t-hist.$01", "hist");
  node_.Write("both.txt", "lower");
  node_.Write("BOTH.TXT", "upper");
  const struct {
    std::string name;
    const char* content;
  } cases[] = {
      {"both.txt", "lower"},
      {"BOTH.TXT", "upper"},
      {"Both.Txt", "upper"},  // the smallest of the names that match
      {".\\SysDir\\..\\SYSDIR\\deeper\\t-hist.$01", "hist"},
      {node_.path() + "/SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(files_, c.name), c.content) << "«" << c.name << "»";
  }
}

// A temporary under the name of a list is made exclusively: a link there
// is removed, never written through, and a stale file is replaced, never
// emptied in place.
TEST_F(PosixFileSystemTest, WholeFilesNeverGoThroughWhatLiesAtTheTemporary) {
  node_.Write("ELSEWHERE", "not HORAX's");
  ASSERT_EQ(symlink((node_.path() + "/ELSEWHERE").c_str(),
                    (node_.path() + "/NEG.LS$").c_str()),
            0);
  node_.Write("FLAG.FL$", "left by a run that died");
  ASSERT_EQ(
      symlink("/nonexistent/dir/x", (node_.path() + "/DANGLE.LS$").c_str()), 0);
  EXPECT_EQ(CreateWholeFile(files_, "NEG.LST", "All\r\n").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "FLAG.FLG", "flag").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "DANGLE.LST", "All\r\n").error, kOk);
  EXPECT_EQ(node_.Read("ELSEWHERE"), "not HORAX's");
  EXPECT_EQ(node_.Read("NEG.LST"), "All\r\n");
  EXPECT_EQ(node_.Read("FLAG.FLG"), "flag");
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"DANGLE.LST", "ELSEWHERE",
                                                    "FLAG.FLG", "NEG.LST"}));
  // What cannot be removed is not used either.
  node_.MakeDir("DIR.LS$");
  EXPECT_NE(CreateWholeFile(files_, "DIR.LST", "All\r\n").error, kOk);
  EXPECT_FALSE(node_.Exists("DIR.LST"));
}

}  // namespace
}  // namespace horax
