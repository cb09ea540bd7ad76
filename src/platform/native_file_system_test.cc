// The contract of the real file layer of the system HORAX is built for:
// what the POSIX and the Windows layer must both do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native.h"
#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// Runs the real file layer against a directory on disk and checks the results from two sides: the
// DOS error a call returns, and what the directory then holds. Each test gets its own NodeDir,
// works on it through files_, and reads the outcome back through node_ or a helper on the layer.
// Many names differ in letter case from the file on disk and must still find it.
class NativeFileSystemTest : public ::testing::Test {
 protected:
  NativeFileSystemTest() : files_(node_.path()) {}
  // Declared before files_, whose constructor takes its path; members are built in this order and
  // destroyed in reverse, so the layer goes before its directory.
  NodeDir node_;
  NativeFileSystem files_;
};

TEST_F(NativeFileSystemTest, EraseFailures) {
  node_.MakeDir("SUB");
  node_.Write("FILE.TXT", "x");
  EXPECT_EQ(files_.Erase("MISSING.DAT"), kFileNotFound);
  // A missing directory on the way gives kPathNotFound, not the kFileNotFound of a missing last
  // part; a plain file in a directory's place, as in FILE.TXT\X, counts the same.
  EXPECT_EQ(files_.Erase("NODIR\\X.DAT"), kPathNotFound);
  EXPECT_EQ(files_.Erase("SUB"), kAccessDenied);
  EXPECT_EQ(files_.Erase("FILE.TXT\\X"), kPathNotFound);
  EXPECT_EQ(files_.Erase(""), kFileNotFound);
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"FILE.TXT", "SUB"}));
  EXPECT_EQ(files_.Erase("file.txt"), kOk);
  EXPECT_EQ(node_.List(), std::vector<std::string>{"SUB"});
}

TEST_F(NativeFileSystemTest, MisuseOfHandles) {
  FileHandle created = kNoFile;
  ASSERT_EQ(files_.Open("OUT.TXT", OpenMode::kCreate, &created), kOk);
  char buffer[4];
  std::size_t count = 0;
  // kCreate opens for output only, so the read is refused although the file is there.
  EXPECT_EQ(files_.Read(created, buffer, sizeof buffer, &count),
            kNotOpenForInput);
  ASSERT_EQ(files_.Write(created, "abc"), kOk);
  ASSERT_EQ(files_.Close(created), kOk);

  FileHandle reading = kNoFile;
  ASSERT_EQ(files_.Open("out.txt", OpenMode::kReadOnly, &reading), kOk);
  EXPECT_EQ(files_.Write(reading, "x"), kNotOpenForOutput);
  EXPECT_EQ(files_.Truncate(reading), kNotOpenForOutput);
  ASSERT_EQ(files_.Close(reading), kOk);

  // A handle already closed, the value for no file and a number far past those given out must all
  // fail alike.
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

TEST_F(NativeFileSystemTest, RecordsInPlace) {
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
  // The read left the position at 7, so the write needs its own seek; it turns the ten bytes into
  // 01ab456789.
  ASSERT_EQ(files_.Seek(f, 2), kOk);
  ASSERT_EQ(files_.Write(f, "ab"), kOk);
  ASSERT_EQ(files_.Seek(f, 8), kOk);
  ASSERT_EQ(files_.Read(f, buffer, sizeof buffer, &count), kOk);
  EXPECT_EQ(std::string(buffer, count), "89");  // short: the end was reached
  // Truncate cuts at the position, here 6, which leaves 01ab45 of 01ab456789.
  ASSERT_EQ(files_.Seek(f, 6), kOk);
  ASSERT_EQ(files_.Truncate(f), kOk);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(node_.Read("DATA.DAT"), "01ab45");
}

TEST_F(NativeFileSystemTest, CreateNewNeverEmptiesAFile) {
  node_.Write("HORAX.LOG", "kept");
  node_.MakeDir("DIR.LOG");
  // Another letter case or a leading blank still names the existing entry. A directory in the way
  // gives kAccessDenied, not kFileExists.
  const struct {
    const char* name;
    DosError error;
  } cases[] = {
      {"HORAX.LOG", kFileExists},  {"horax.log", kFileExists},
      {" HORAX.LOG", kFileExists}, {"DIR.LOG", kAccessDenied},
      {"dir.log", kAccessDenied},
  };
  for (const auto& c : cases) {
    // Starts at 99 so that the check of `f` shows the failed open itself stored kNoFile.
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

TEST_F(NativeFileSystemTest, RenameNeverReplaces) {
  node_.MakeDir("SUB");
  node_.Write("NEW.TMP", "new");
  node_.Write("List.Lst", "old");
  // An existing file of another letter case is the file named.
  EXPECT_EQ(files_.Rename("new.tmp", "LIST.LST"), kFileExists);
  // A directory as the target is refused with kAccessDenied, a file with kFileExists.
  EXPECT_EQ(files_.Rename("NEW.TMP", "SUB"), kAccessDenied);
  EXPECT_EQ(ReadAll(files_, "LIST.LST"), "old");
  EXPECT_EQ(files_.Rename("new.tmp", "OTHER.LST"), kOk);
  EXPECT_EQ(ReadAll(files_, "OTHER.LST"), "new");

  EXPECT_EQ(files_.Rename("MISSING.TMP", "X.LST"), kFileNotFound);
  EXPECT_EQ(files_.Rename("NODIR\\A", "NODIR\\B"), kPathNotFound);
  EXPECT_EQ(files_.Rename("SUB", "OTHER"), kAccessDenied);
  EXPECT_EQ(files_.Rename("", "X.LST"), kFileNotFound);
  EXPECT_TRUE(node_.Exists("SUB"));
  // SUB, List.Lst and OTHER.LST: NEW.TMP was moved, not copied, and the failed renames left
  // nothing behind.
  EXPECT_EQ(node_.List().size(), 3u);
}

TEST_F(NativeFileSystemTest, FlushOfOpenFiles) {
  FileHandle f = kNoFile;
  ASSERT_EQ(files_.Open("A.TXT", OpenMode::kCreate, &f), kOk);
  ASSERT_EQ(files_.Write(f, "All\r\n"), kOk);
  EXPECT_EQ(files_.Flush(f), kOk);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(files_.Flush(f), kFileNotOpen);
  // A file only read has nothing to write through.
  ASSERT_EQ(files_.Open("A.TXT", OpenMode::kReadOnly, &f), kOk);
  EXPECT_EQ(files_.Flush(f), kOk);
  ASSERT_EQ(files_.Close(f), kOk);
  EXPECT_EQ(node_.Read("A.TXT"), "All\r\n");
}

}  // namespace
}  // namespace horax
