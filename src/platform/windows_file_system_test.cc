#include "platform/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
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
      {"A<B.DAT", OpenMode::kCreateNew},
      {"A|B.DAT", OpenMode::kReadOnly},
      {"Q\"Q.DAT", OpenMode::kOpenOrCreate},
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
  ASSERT_EQ(WriteFile(files_, "Dotted.Lst..", OpenMode::kCreateNew, "."), kOk);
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
      char buffer[8];
      std::size_t count = 99;
      EXPECT_EQ(files_.Read(f, buffer, sizeof buffer, &count), kOk);
      EXPECT_EQ(count, 0u) << name;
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
  ASSERT_EQ(WriteFile(files_, name, OpenMode::kCreateNew, "x"), kOk);
  std::vector<std::wstring> names;
  for (const auto& e : std::filesystem::directory_iterator(node_.path())) {
    names.push_back(e.path().filename().wstring());
  }
  EXPECT_EQ(names, std::vector<std::wstring>{L"\u00C4RGER.LST"});
  EXPECT_EQ(ReadAll(files_, "\x84rger.lst"), "x");  // "ä", the same file
}

// The lock is the node's HORAX.LCK, made or opened unshared: while one run
// has it nobody else can open it, however the node directory is spelt, and
// it is gone when the run lets go.
TEST(WindowsNodeLockTest, RunsTakeTurnsHoweverTheNodeIsSpelt) {
  NodeDir node;
  node.MakeDir("Node Dir With A Long Name");
  const std::string dir = node.PathOf("Node Dir With A Long Name");
  WindowsFileSystem first(dir);
  ASSERT_EQ(first.TryLockNode(), kOk);
  EXPECT_EQ(first.TryLockNode(), kOk);  // held already: no second take

  std::string lower = dir;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  std::string slashes = dir;
  for (char& c : slashes) c = c == '\\' ? '/' : c;
  char short_name[MAX_PATH];
  DWORD short_size = GetShortPathNameA(dir.c_str(), short_name, MAX_PATH);
  std::vector<std::string> spellings = {
      dir, lower, slashes, dir + "\\",
      node.PathOf("Node Dir With A Long Name\\..\\Node Dir With A Long Name")};
  if (short_size > 0 && short_size < MAX_PATH) spellings.push_back(short_name);
  for (const std::string& spelling : spellings) {
    WindowsFileSystem second(spelling);
    EXPECT_EQ(second.TryLockNode(), kLockViolation) << spelling;
  }
  // Nobody opens the lock's file meanwhile, for reading either.
  const std::string lock = dir + "\\HORAX.LCK";
  HANDLE opened =
      CreateFileA(lock.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(opened, INVALID_HANDLE_VALUE);
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);

  first.UnlockNode();
  EXPECT_EQ(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES);
  WindowsFileSystem second(lower);
  EXPECT_EQ(second.TryLockNode(), kOk);
  second.UnlockNode();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(WindowsNodeLockTest, MissingNodeDirectoryCannotBeLocked) {
  NodeDir node;
  WindowsFileSystem files(node.PathOf("MISSING"));
  EXPECT_EQ(files.TryLockNode(), kPathNotFound);
  files.UnlockNode();
}

}  // namespace
}  // namespace horax
