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

TEST_F(WindowsFileSystemTest, OpenFailuresGiveDosErrorNumbers) {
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
      // Characters no Windows name may hold.
      {"A<B.DAT", OpenMode::kCreate, kPathNotFound},
      {"A|B.DAT", OpenMode::kReadOnly, kPathNotFound},
      {"Q\"Q.DAT", OpenMode::kCreate, kPathNotFound},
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

// Names are DOS names: Windows ignores letter case itself; "\" and "/"
// separate directories, blanks at both ends go, 79 characters count, and
// Windows drops the dots at the end of a name as DOS did.
TEST_F(WindowsFileSystemTest, DosNamesFindExistingFiles) {
  node_.Write("Horax.Ctl", "ctl");
  node_.MakeDir("SysDir/Deeper");
  node_.Write("SysDir/Deeper/t-hist.$01", "hist");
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
      {"HORAX.CTL.", "ctl"},
      {"SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
      {"sysdir/deeper/T-HIST.$01", "hist"},
      {"sysdir\\Deeper/T-Hist.$01", "hist"},
      {".\\SysDir\\..\\SYSDIR\\deeper\\t-hist.$01", "hist"},
      {node_.path() + "/SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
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

TEST_F(WindowsFileSystemTest, CreatedFilesKeepTheCaseWritten) {
  node_.MakeDir("LOGS");
  node_.Write("HORAX.LOG", "old\r\n");
  ASSERT_EQ(WriteFile(files_, "New.Lst", OpenMode::kCreate, "a"), kOk);
  ASSERT_EQ(WriteFile(files_, "  Spaced.Flg  ", OpenMode::kCreateNew, ""), kOk);
  ASSERT_EQ(WriteFile(files_, "Dotted.Lst..", OpenMode::kCreate, "."), kOk);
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
  EXPECT_EQ(node_.List(),
            (std::vector<std::string>{
                "Dotted.Lst", "HORAX.LOG", "LOGS", "New.Lst", "Spaced.Flg",
                std::string(78, 'm'), std::string(79, 'n')}));
  EXPECT_EQ(node_.Read("LOGS/Day.Log"), "d");
  EXPECT_EQ(node_.Read("HORAX.LOG"), "new\r\n");  // written over, not emptied
  EXPECT_EQ(node_.Read("New.Lst"), "b");
  EXPECT_EQ(node_.Read(std::string(79, 'n')), "long");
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
