#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/whole_file.h"
#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() : files_(node_.path()) {}
  NodeDir node_;
  PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, OpenFailuresGiveDosErrorNumbers) {
  node_.Write("FILE.TXT", "content");
  node_.MakeDir("SUB");
  const struct {
    const char* name;
    OpenMode mode;
    DosError error;
  } cases[] = {
      {"MISSING.DAT", OpenMode::kReadOnly, kFileNotFound},
      {"MISSING.DAT", OpenMode::kReadWrite, kFileNotFound},
      {"SUB\\MISSING.DAT", OpenMode::kReadOnly, kFileNotFound},
      {"NODIR\\X.DAT", OpenMode::kReadOnly, kPathNotFound},
      {"NODIR\\X.DAT", OpenMode::kReadWrite, kPathNotFound},
      {"NODIR\\X.DAT", OpenMode::kOpenOrCreate, kPathNotFound},
      {"NODIR\\X.DAT", OpenMode::kCreateNew, kPathNotFound},
      {"NODIR\\X.DAT", OpenMode::kCreate, kPathNotFound},
      {"NODIR\\DEEPER\\X.DAT", OpenMode::kCreate, kPathNotFound},
      {"FILE.TXT\\X.DAT", OpenMode::kReadOnly, kPathNotFound},
      {"FILE.TXT\\X.DAT", OpenMode::kCreate, kPathNotFound},
      {"SUB", OpenMode::kReadOnly, kAccessDenied},
      {"SUB", OpenMode::kReadWrite, kAccessDenied},
      {"SUB", OpenMode::kOpenOrCreate, kAccessDenied},
      {"SUB", OpenMode::kCreateNew, kAccessDenied},
      {"SUB", OpenMode::kCreate, kAccessDenied},
      {"sub", OpenMode::kReadOnly, kAccessDenied},
      {"sub", OpenMode::kCreateNew, kAccessDenied},
      {"SUB\\", OpenMode::kReadOnly, kAccessDenied},
      {".", OpenMode::kReadOnly, kAccessDenied},
      {"", OpenMode::kReadOnly, kFileNotFound},
      {"   ", OpenMode::kCreate, kFileNotFound},
  };
  for (const auto& c : cases) {
    FileHandle f = 99;
    EXPECT_EQ(files_.Open(c.name, c.mode, &f), c.error)
        << "«" << c.name << "» " << ModeName(c.mode);
    EXPECT_EQ(f, kNoFile) << "«" << c.name << "» " << ModeName(c.mode);
  }
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"FILE.TXT", "SUB"}));
  EXPECT_EQ(node_.Read("FILE.TXT"), "content");
}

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
  PosixFileSystem root("/");
  for (OpenMode mode :
       {OpenMode::kReadWrite, OpenMode::kOpenOrCreate, OpenMode::kCreate}) {
    FileHandle f = kNoFile;
    ASSERT_EQ(root.Open("/dev/full", mode, &f), kOk) << ModeName(mode);
    EXPECT_EQ(root.Write(f, "line\r\n"), kDiskFull) << ModeName(mode);
    EXPECT_EQ(root.Close(f), kOk) << ModeName(mode);
  }
}

// Names are DOS names: letter case does not matter (an exact match wins),
// "\" separates directories, blanks at both ends go, 79 characters count.
TEST_F(PosixFileSystemTest, DosNamesFindExistingFiles) {
  node_.Write("Horax.Ctl", "ctl");
  node_.MakeDir("SysDir/Deeper");
  node_.Write("SysDir/Deeper/t-hist.$01", "hist");
  node_.Write("both.txt", "lower");
  node_.Write("BOTH.TXT", "upper");
  const std::string long_name(79, 'L');
  node_.Write(long_name, "long");
  const struct {
    std::string name;
    const char* content;
  } cases[] = {
      {"Horax.Ctl", "ctl"},
      {"HORAX.CTL", "ctl"},
      {"horax.ctl", "ctl"},
      {"  horax.ctl  ", "ctl"},
      {"SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
      {"sysdir/deeper/T-HIST.$01", "hist"},
      {"sysdir\\Deeper/T-Hist.$01", "hist"},
      {".\\SysDir\\..\\SYSDIR\\deeper\\t-hist.$01", "hist"},
      {node_.path() + "/SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
      {"both.txt", "lower"},
      {"BOTH.TXT", "upper"},
      {long_name, "long"},
      {long_name + "XYZ", "long"},  // cut to 79
      {std::string(79, 'l') + ".TXT", "long"},
      {std::string(78, 'L') + " X", "<error 2>"},
      {"HORAX.CT", "<error 2>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(files_, c.name), c.content) << "«" << c.name << "»";
  }
}

TEST_F(PosixFileSystemTest, CreatedFilesKeepTheCaseWritten) {
  node_.MakeDir("LOGS");
  node_.Write("HORAX.LOG", "old\r\n");
  ASSERT_EQ(WriteFile(files_, "New.Lst", OpenMode::kCreate, "a"), kOk);
  ASSERT_EQ(WriteFile(files_, "  Spaced.Flg  ", OpenMode::kCreateNew, ""), kOk);
  ASSERT_EQ(WriteFile(files_, "logs\\Day.Log", OpenMode::kOpenOrCreate, "d"),
            kOk);
  // An existing file of another letter case is the same file.
  ASSERT_EQ(WriteFile(files_, "horax.log", OpenMode::kOpenOrCreate, "new"),
            kOk);
  ASSERT_EQ(WriteFile(files_, "new.lst", OpenMode::kCreate, "b"), kOk);
  const std::string long_name(85, 'n');
  ASSERT_EQ(WriteFile(files_, long_name, OpenMode::kCreate, "long"), kOk);
  ASSERT_EQ(
      WriteFile(files_, std::string(78, 'm') + " cut", OpenMode::kCreate, "m"),
      kOk);
  EXPECT_EQ(node_.List(), (std::vector<std::string>{
                              "HORAX.LOG", "LOGS", "New.Lst", "Spaced.Flg",
                              std::string(78, 'm'), std::string(79, 'n')}));
  EXPECT_EQ(node_.Read("LOGS/Day.Log"), "d");
  EXPECT_EQ(node_.Read("HORAX.LOG"), "new\r\n");  // written over, not emptied
  EXPECT_EQ(node_.Read("New.Lst"), "b");
  EXPECT_EQ(node_.Read(std::string(79, 'n')), "long");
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
  ASSERT_EQ(symlink("/nonexistent/dir/x", (node_.path() + "/DANGLE.LS$").c_str()),
            0);
  EXPECT_EQ(CreateWholeFile(files_, "NEG.LST", "All\r\n").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "FLAG.FLG", "flag").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "DANGLE.LST", "All\r\n").error, kOk);
  EXPECT_EQ(node_.Read("ELSEWHERE"), "not HORAX's");
  EXPECT_EQ(node_.Read("NEG.LST"), "All\r\n");
  EXPECT_EQ(node_.Read("FLAG.FLG"), "flag");
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"DANGLE.LST", "ELSEWHERE", "FLAG.FLG",
                                      "NEG.LST"}));
  // What cannot be removed is not used either.
  node_.MakeDir("DIR.LS$");
  EXPECT_NE(CreateWholeFile(files_, "DIR.LST", "All\r\n").error, kOk);
  EXPECT_FALSE(node_.Exists("DIR.LST"));
}

TEST(DosNameTest, NormalizeDosName) {
  const struct {
    std::string name;
    std::string normalized;
  } cases[] = {
      {"HORAX.LOG", "HORAX.LOG"},
      {"  a b  ", "a b"},
      {"C:\\TMAIL\\T-HIST.$01", "C:/TMAIL/T-HIST.$01"},
      {"dir/x", "dir/x"},
      {"   ", ""},
      {"", ""},
      {std::string(80, 'x'), std::string(79, 'x')},
      {" " + std::string(80, 'x'), std::string(78, 'x')},
      {std::string(78, 'x') + " y", std::string(78, 'x')},
      {"\tx\t", "\tx\t"},  // only blanks go
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeDosName(c.name), c.normalized) << "«" << c.name << "»";
  }
}

}  // namespace
}  // namespace horax
