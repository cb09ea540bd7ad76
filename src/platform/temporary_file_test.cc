// Temporary files: where each file layer keeps them, and their faults. What
// every layer's temporary files do is the typed suite's
// (file_layer_test.cc).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/native.h"
#include "platform/overlay_file_system.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/node_dir.h"

namespace horax {
namespace {

// The directory of temporary files set to `dir` for the life of the object.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& dir) {
    // getenv points into the environment, which Set may change, so the old value is copied. old_
    // stays null where the variable was not set, and the destructor then passes null to Set.
    if (const char* old = getenv(kVariable))
      old_ = std::make_unique<std::string>(old);
    Set(dir.c_str());
  }
  ~TemporaryDirectory() { Set(old_ ? old_->c_str() : nullptr); }

 private:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";
  static void Set(const char* value) {
    _putenv_s(kVariable, value ? value : "");
  }
#else
  static constexpr const char* kVariable = "TMPDIR";
  static void Set(const char* value) {
    if (value != nullptr) {
      setenv(kVariable, value, 1);
    } else {
      unsetenv(kVariable);
    }
  }
#endif
  std::unique_ptr<std::string> old_;
};

// Rewinds first, since the position is left where the last write ended, and returns at most 64
// bytes. count must start at 0, because NativeFiles::Read adds to it.
std::string ReadBack(FileSystem& files, FileHandle file) {
  EXPECT_EQ(files.Seek(file, 0), kOk);
  std::string content(64, '\0');
  std::size_t count = 0;
  EXPECT_EQ(files.Read(file, content.data(), content.size(), &count), kOk);
  content.resize(count);
  return content;
}

// What each layer's temporary files are besides the contract that every
// file layer keeps (platform/file_layer_test.cc): where they lie.

TEST(TemporaryFileTest, NativeFilesLieOutsideTheNodeAndGoWhenClosed) {
  NodeDir node;
  NodeDir temporaries;
  // Declared after both directories, so it is destroyed before them and the variable has its old
  // value back by then.
  TemporaryDirectory in(temporaries.path());
  NativeFileSystem files(node.path());
  FileHandle f = kNoFile;
  ASSERT_EQ(files.OpenTemporary(&f), kOk);
  ASSERT_EQ(files.Write(f, std::string(100000, 'x')), kOk);
#ifndef _WIN32
  // No name at all while it is open.
  EXPECT_EQ(temporaries.List(), std::vector<std::string>());
#endif
  EXPECT_EQ(files.Close(f), kOk);
  EXPECT_EQ(node.List(), std::vector<std::string>());
  EXPECT_EQ(temporaries.List(), std::vector<std::string>());
}

TEST(TemporaryFileTest, NativeFilesNeedTheirDirectory) {
  NodeDir node;
  TemporaryDirectory in(node.PathOf("MISSING"));
  NativeFileSystem files(node.path());
  // A made-up handle, so that the check below shows the failed call itself resetting it to
  // kNoFile.
  FileHandle f = 7;
  // On POSIX, NativeFiles::OpenTemporary reports the directory with a slash added, so the parent
  // looked at is MISSING itself. It does not exist, and ENOENT becomes kPathNotFound rather than
  // kFileNotFound.
  EXPECT_EQ(files.OpenTemporary(&f), kPathNotFound);
  EXPECT_EQ(f, kNoFile);
  EXPECT_EQ(node.List(), std::vector<std::string>());
}

TEST(TemporaryFileTest, InMemoryFilesAreCountedAndGo) {
  FakeFileSystem files;
  files.SetFile("HORAX.DAT", "kept");
  FileHandle a = kNoFile;
  FileHandle b = kNoFile;
  ASSERT_EQ(files.OpenTemporary(&a), kOk);
  ASSERT_EQ(files.OpenTemporary(&b), kOk);
  EXPECT_EQ(files.temporaries_open(), 2);
  EXPECT_EQ(files.Close(a), kOk);
  EXPECT_EQ(files.Close(b), kOk);
  // Closing takes temporaries_open from 2 to 0 but leaves temporaries_made at 2.
  EXPECT_EQ(files.temporaries_made(), 2);
  EXPECT_EQ(files.temporaries_open(), 0);
  EXPECT_EQ(files.FileNames(), std::vector<std::string>{"HORAX.DAT"});
}

TEST(TemporaryFileTest, OverlayFilesAreInMemoryAndChangeNothing) {
  FakeFileSystem base;
  base.SetFile("HORAX.DAT", "kept");
  OverlayFileSystem overlay(base);
  FileHandle f = kNoFile;
  ASSERT_EQ(overlay.OpenTemporary(&f), kOk);
  ASSERT_EQ(overlay.Write(f, "records"), kOk);
  EXPECT_EQ(overlay.Close(f), kOk);
  EXPECT_TRUE(overlay.ChangedFiles().empty());
  EXPECT_EQ(base.FileNames(), std::vector<std::string>{"HORAX.DAT"});
  // This count is not lowered by closing, so 0 means that the overlay never asked the base for a
  // temporary.
  EXPECT_EQ(base.temporaries_made(), 0);
}

TEST(TemporaryFileTest, FaultsOnTemporaryFiles) {
  FakeFileSystem fake;
  FaultyFileSystem files(fake);
  // Each fault is used up by the first call it meets: the open fails once and then succeeds, and
  // the write of x fails while that of y goes through.
  files.FailOn(FileOp::kOpenTemporary, kTemporaryFileName, kPathNotFound);
  files.FailOn(FileOp::kWrite, kTemporaryFileName, kDiskFull);
  FileHandle f = kNoFile;
  EXPECT_EQ(files.OpenTemporary(&f), kPathNotFound);
  ASSERT_EQ(files.OpenTemporary(&f), kOk);
  EXPECT_EQ(files.Write(f, "x"), kDiskFull);
  EXPECT_EQ(files.Write(f, "y"), kOk);
  // The refused write stored nothing and did not move the position, so y stands alone at offset 0.
  EXPECT_EQ(ReadBack(files, f), "y");
  EXPECT_EQ(files.Close(f), kOk);
  EXPECT_EQ(fake.temporaries_open(), 0);
}

}  // namespace
}  // namespace horax
