#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos_name.h"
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

TEST_F(PosixFileSystemTest, EraseFailures) {
  node_.MakeDir("SUB");
  node_.Write("FILE.TXT", "x");
  EXPECT_EQ(files_.Erase("MISSING.DAT"), kFileNotFound);
  EXPECT_EQ(files_.Erase("NODIR\\X.DAT"), kPathNotFound);
  EXPECT_EQ(files_.Erase("SUB"), kAccessDenied);
  EXPECT_EQ(files_.Erase("FILE.TXT\\X"), kPathNotFound);
  EXPECT_EQ(files_.Erase(""), kFileNotFound);
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"FILE.TXT", "SUB"}));
  EXPECT_EQ(files_.Erase("file.txt"), kOk);
  EXPECT_EQ(node_.List(), std::vector<std::string>{"SUB"});
}

TEST_F(PosixFileSystemTest, RenameNeverReplaces) {
  node_.MakeDir("SUB");
  node_.Write("NEW.TMP", "new");
  node_.Write("List.Lst", "old");
  // An existing file of another letter case is the file named.
  EXPECT_EQ(files_.Rename("new.tmp", "LIST.LST"), kFileExists);
  EXPECT_EQ(files_.Rename("NEW.TMP", "SUB"), kAccessDenied);
  EXPECT_EQ(node_.Read("List.Lst"), "old");
  EXPECT_EQ(files_.Rename("new.tmp", "OTHER.LST"), kOk);
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"List.Lst", "OTHER.LST", "SUB"}));
  EXPECT_EQ(node_.Read("OTHER.LST"), "new");

  EXPECT_EQ(files_.Rename("MISSING.TMP", "X.LST"), kFileNotFound);
  EXPECT_EQ(files_.Rename("NODIR\\A", "NODIR\\B"), kPathNotFound);
  EXPECT_EQ(files_.Rename("SUB", "OTHER"), kAccessDenied);
  EXPECT_EQ(files_.Rename("", "X.LST"), kFileNotFound);
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"List.Lst", "OTHER.LST", "SUB"}));
}

TEST_F(PosixFileSystemTest, FlushOfOpenFiles) {
  FileHandle f = kNoFile;
  ASSERT_EQ(files_.Open("A.TXT", OpenMode::kCreate, &f), kOk);
  ASSERT_EQ(files_.Write(f, "All\r\n"), kOk);
  EXPECT_EQ(files_.Flush(f), kOk);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(files_.Flush(f), kFileNotOpen);
  EXPECT_EQ(node_.Read("A.TXT"), "All\r\n");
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

TEST_F(PosixFileSystemTest, MisuseOfHandles) {
  FileHandle created = kNoFile;
  ASSERT_EQ(files_.Open("OUT.TXT", OpenMode::kCreate, &created), kOk);
  char buffer[4];
  std::size_t count = 0;
  EXPECT_EQ(files_.Read(created, buffer, sizeof buffer, &count),
            kNotOpenForInput);
  ASSERT_EQ(files_.Write(created, "abc"), kOk);
  ASSERT_EQ(files_.Close(created), kOk);

  FileHandle reading = kNoFile;
  ASSERT_EQ(files_.Open("out.txt", OpenMode::kReadOnly, &reading), kOk);
  EXPECT_EQ(files_.Write(reading, "x"), kNotOpenForOutput);
  EXPECT_EQ(files_.Truncate(reading), kNotOpenForOutput);
  ASSERT_EQ(files_.Close(reading), kOk);

  for (FileHandle f : {reading, kNoFile, 1000}) {
    std::uint64_t size = 0;
    EXPECT_EQ(files_.Read(f, buffer, sizeof buffer, &count), kFileNotOpen) << f;
    EXPECT_EQ(files_.Write(f, "x"), kFileNotOpen) << f;
    EXPECT_EQ(files_.Seek(f, 0), kFileNotOpen) << f;
    EXPECT_EQ(files_.Size(f, &size), kFileNotOpen) << f;
    EXPECT_EQ(files_.Truncate(f), kFileNotOpen) << f;
    EXPECT_EQ(files_.Close(f), kFileNotOpen) << f;
  }
  EXPECT_EQ(node_.Read("OUT.TXT"), "abc");
}

TEST_F(PosixFileSystemTest, RecordsInPlace) {
  node_.Write("DATA.DAT", "0123456789");
  FileHandle f = kNoFile;
  ASSERT_EQ(files_.Open("DATA.DAT", OpenMode::kReadWrite, &f), kOk);
  std::uint64_t size = 0;
  ASSERT_EQ(files_.Size(f, &size), kOk);
  EXPECT_EQ(size, 10u);
  ASSERT_EQ(files_.Seek(f, 4), kOk);
  char buffer[8];
  std::size_t count = 0;
  ASSERT_EQ(files_.Read(f, buffer, 3, &count), kOk);
  EXPECT_EQ(std::string(buffer, count), "456");
  ASSERT_EQ(files_.Seek(f, 2), kOk);
  ASSERT_EQ(files_.Write(f, "ab"), kOk);
  ASSERT_EQ(files_.Seek(f, 8), kOk);
  ASSERT_EQ(files_.Read(f, buffer, sizeof buffer, &count), kOk);
  EXPECT_EQ(std::string(buffer, count), "89");  // short: the end was reached
  ASSERT_EQ(files_.Seek(f, 6), kOk);
  ASSERT_EQ(files_.Truncate(f), kOk);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(node_.Read("DATA.DAT"), "01ab45");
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

TEST_F(PosixFileSystemTest, CreateNewNeverEmptiesAFile) {
  node_.Write("HORAX.LOG", "kept");
  node_.MakeDir("DIR.LOG");
  const struct {
    const char* name;
    DosError error;
  } cases[] = {
      {"HORAX.LOG", kFileExists},  {"horax.log", kFileExists},
      {" HORAX.LOG", kFileExists}, {"DIR.LOG", kAccessDenied},
      {"dir.log", kAccessDenied},
  };
  for (const auto& c : cases) {
    FileHandle f = 99;
    EXPECT_EQ(files_.Open(c.name, OpenMode::kCreateNew, &f), c.error)
        << "«" << c.name << "»";
    EXPECT_EQ(f, kNoFile) << "«" << c.name << "»";
  }
  EXPECT_EQ(node_.Read("HORAX.LOG"), "kept");
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"DIR.LOG", "HORAX.LOG"}));

  // Opened or created for reading and writing: never emptied either.
  FileHandle f = kNoFile;
  ASSERT_EQ(files_.Open("Horax.Log", OpenMode::kOpenOrCreate, &f), kOk);
  std::uint64_t size = 0;
  ASSERT_EQ(files_.Size(f, &size), kOk);
  EXPECT_EQ(size, 4u);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(ReadAll(files_, "HORAX.LOG"), "kept");

  ASSERT_EQ(WriteFile(files_, "Fresh.Dat", OpenMode::kCreateNew, "x"), kOk);
  EXPECT_EQ(node_.Read("Fresh.Dat"), "x");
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
