#include "platform/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  WindowsFileSystemTest() : files_(node_.path()) {}
  NodeDir node_;
  WindowsFileSystem files_;
};

// Characters that no Windows name may hold: the name cannot be a path.
TEST_F(WindowsFileSystemTest, NamesWindowsCannotHold) {
  const struct {
    const char* name;
    OpenMode mode;
  } cases[] = {
      {"A<B.DAT", OpenMode::kCreate},
      {"A|B.DAT", OpenMode::kReadOnly},
      {"Q\"Q.DAT", OpenMode::kCreate},
  };
  for (const auto& c : cases) {
    FileHandle f = 99;
    EXPECT_EQ(files_.Open(c.name, c.mode, &f), kPathNotFound)
        << "«" << c.name << "» " << ModeName(c.mode);
    EXPECT_EQ(f, kNoFile) << "«" << c.name << "» " << ModeName(c.mode);
  }
  EXPECT_TRUE(node_.List().empty());
}

// Another program that holds a file without sharing it: every open of
// HORAX fails as DOS failed it, with "access denied".
TEST_F(WindowsFileSystemTest, FileHeldByAnotherProgramIsAccessDenied) {
  node_.Write("HELD.LST", "All\r\n");
  HANDLE held = CreateFileA(node_.PathOf("HELD.LST").c_str(),
                            GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (OpenMode mode : kAllModes) {
    FileHandle f = 99;
    DosError expected =
        mode == OpenMode::kCreateNew ? kFileExists : kAccessDenied;
    EXPECT_EQ(files_.Open("HELD.LST", mode, &f), expected) << ModeName(mode);
    EXPECT_EQ(f, kNoFile) << ModeName(mode);
  }
  EXPECT_EQ(files_.Erase("HELD.LST"), kAccessDenied);
  CloseHandle(held);
  EXPECT_EQ(node_.Read("HELD.LST"), "All\r\n");
}

// A file that HORAX has open stays readable and writable for the others.
TEST_F(WindowsFileSystemTest, OpenFilesAreSharedWithOtherPrograms) {
  FileHandle f = kNoFile;
  ASSERT_EQ(files_.Open("OVER.LST", OpenMode::kOpenOrCreate, &f), kOk);
  ASSERT_EQ(files_.Write(f, " 2:5020/1.0\r\n"), kOk);
  HANDLE reader = CreateFileA(
      node_.PathOf("OVER.LST").c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  EXPECT_EQ(files_.Close(f), kOk);
}

// Windows drops the dots at the end of a name, as DOS did.
TEST_F(WindowsFileSystemTest, TrailingDotsAreDropped) {
  node_.Write("Horax.Ctl", "ctl");
  EXPECT_EQ(ReadAll(files_, "HORAX.CTL."), "ctl");
  ASSERT_EQ(WriteFile(files_, "Dotted.Lst..", OpenMode::kCreate, "."), kOk);
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{"Dotted.Lst", "Horax.Ctl"}));
  EXPECT_EQ(ReadAll(files_, "DOTTED.LST"), ".");
}

// NUL is the device that swallows everything, as on DOS: opened in any
// mode, in any directory, it takes writes, reads as empty and has no size;
// no file of that name appears.
TEST_F(WindowsFileSystemTest, NulIsTheDeviceInEveryMode) {
  node_.MakeDir("SUB");
  for (const char* name : {"NUL", "nul", "SUB\\NUL"}) {
    for (OpenMode mode : kAllModes) {
      FileHandle f = kNoFile;
      ASSERT_EQ(files_.Open(name, mode, &f), kOk)
          << name << " " << ModeName(mode);
      std::uint64_t size = 99;
      EXPECT_EQ(files_.Size(f, &size), kOk);
      EXPECT_EQ(size, 0u);
      EXPECT_EQ(files_.Seek(f, size), kOk);
      if (mode != OpenMode::kReadOnly) {
        EXPECT_EQ(files_.Write(f, "gone\r\n"), kOk) << name;
        EXPECT_EQ(files_.Truncate(f), kOk) << name;
        EXPECT_EQ(files_.Flush(f), kOk) << name;
      }
      if (mode != OpenMode::kCreate) {
        char buffer[8];
        std::size_t count = 99;
        EXPECT_EQ(files_.Read(f, buffer, sizeof buffer, &count), kOk);
        EXPECT_EQ(count, 0u) << name;
      }
      EXPECT_EQ(files_.Close(f), kOk) << name;
    }
  }
  EXPECT_EQ(node_.List(), std::vector<std::string>{"SUB"});
}

// Names go to Windows in the OEM code page, in which DOS programs wrote
// them: byte 0x8E is "Ä" in the code pages 437 and 850 of the DOS days.
TEST_F(WindowsFileSystemTest, NamesAreReadInTheOemCodePage) {
  UINT oem = GetOEMCP();
  if (oem != 437 && oem != 850) {
    GTEST_SKIP() << "OEM code page " << oem << " has no Ä at 0x8E";
  }
  const std::string name = std::string(1, '\x8E') + "RGER.LST";
  ASSERT_EQ(WriteFile(files_, name, OpenMode::kCreate, "x"), kOk);
  std::vector<std::wstring> names;
  for (const auto& e : std::filesystem::directory_iterator(node_.path())) {
    names.push_back(e.path().filename().wstring());
  }
  EXPECT_EQ(names, std::vector<std::wstring>{L"\u00C4RGER.LST"});
  EXPECT_EQ(ReadAll(files_, "\x84rger.lst"), "x");  // "ä", the same file
}

TEST(NodeLockNameTest, IsTheDirectorysIdentityHoweverItIsSpelt) {
  NodeDir node;
  node.MakeDir("Node Dir With A Long Name");
  node.MakeDir("Other");
  const std::string dir = node.PathOf("Node Dir With A Long Name");
  std::string name;
  ASSERT_EQ(NodeLockName(dir, &name), kOk);
  EXPECT_EQ(name.rfind("Global\\HORAX-node-", 0), 0u) << name;

  std::string lower = dir;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  std::string slashes = dir;
  for (char& c : slashes) c = c == '\\' ? '/' : c;
  char short_name[MAX_PATH];
  DWORD short_size = GetShortPathNameA(dir.c_str(), short_name, MAX_PATH);
  std::vector<std::string> spellings = {
      lower, slashes, dir + "\\",
      node.PathOf("Other\\..\\Node Dir With A Long Name")};
  if (short_size > 0 && short_size < MAX_PATH) spellings.push_back(short_name);
  for (const std::string& spelling : spellings) {
    std::string other;
    EXPECT_EQ(NodeLockName(spelling, &other), kOk) << spelling;
    EXPECT_EQ(other, name) << spelling;
  }

  std::string other;
  ASSERT_EQ(NodeLockName(node.PathOf("Other"), &other), kOk);
  EXPECT_NE(other, name);
  EXPECT_EQ(NodeLockName(node.PathOf("Missing"), &other), kFileNotFound);
  EXPECT_EQ(NodeLockName(node.PathOf("Missing\\Deeper"), &other),
            kPathNotFound);
  EXPECT_EQ(other, "");
}

// The lock is a mutex, which belongs to a thread: the runs of these tests
// are threads of one process.
TEST(WindowsNodeLockTest, RunsTakeTurns) {
  NodeDir node;
  WindowsFileSystem first(node.path());
  WindowsFileSystem second(node.path());
  ASSERT_EQ(first.TryLockNode(), kOk);
  EXPECT_EQ(first.TryLockNode(), kOk);  // held already: no second take
  DosError meanwhile = kOk;
  std::thread([&] { meanwhile = second.TryLockNode(); }).join();
  EXPECT_EQ(meanwhile, kLockViolation);
  first.UnlockNode();
  DosError after = kLockViolation;
  std::thread([&] {
    after = second.TryLockNode();
    second.UnlockNode();
  }).join();
  EXPECT_EQ(after, kOk);
  // The node directory gains no file.
  EXPECT_TRUE(node.List().empty());
}

TEST(WindowsNodeLockTest, ALockWhoseHolderEndedIsFree) {
  NodeDir node;
  WindowsFileSystem dying(node.path());
  DosError taken = kLockViolation;
  // The thread ends holding the lock, as a run that is killed.
  std::thread([&] { taken = dying.TryLockNode(); }).join();
  ASSERT_EQ(taken, kOk);
  WindowsFileSystem next(node.path());
  EXPECT_EQ(next.TryLockNode(), kOk);
  next.UnlockNode();
}

TEST(WindowsNodeLockTest, MissingNodeDirectoryCannotBeLocked) {
  NodeDir node;
  WindowsFileSystem files(node.PathOf("MISSING"));
  EXPECT_EQ(files.TryLockNode(), kFileNotFound);
  files.UnlockNode();
}

}  // namespace
}  // namespace horax
