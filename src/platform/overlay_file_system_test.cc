#include "platform/overlay_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"

namespace horax {
namespace {

// The files below the overlay: every call that could change them fails the
// test, the rest is passed on.
class ReadOnlyBase : public FileSystem {
 public:
  explicit ReadOnlyBase(FileSystem& files) : files_(files) {}

  DosError Open(std::string_view name, OpenMode mode,
                FileHandle* file) override {
    if (mode != OpenMode::kReadOnly) {
      ADD_FAILURE() << "opened " << name << " for writing";
      return kAccessDenied;
    }
    return files_.Open(name, mode, file);
  }
  DosError Read(FileHandle file, char* buffer, std::size_t size,
                std::size_t* count) override {
    return files_.Read(file, buffer, size, count);
  }
  DosError Write(FileHandle, std::string_view) override { return Refused(); }
  DosError Seek(FileHandle file, std::uint64_t offset) override {
    return files_.Seek(file, offset);
  }
  DosError Size(FileHandle file, std::uint64_t* size) override {
    return files_.Size(file, size);
  }
  DosError Truncate(FileHandle) override { return Refused(); }
  DosError Close(FileHandle file) override { return files_.Close(file); }
  DosError Erase(std::string_view) override { return Refused(); }
  DosError Flush(FileHandle) override { return Refused(); }
  DosError Rename(std::string_view, std::string_view) override {
    return Refused();
  }
  DosError TryLockNode() override { return Refused(); }
  void UnlockNode() override { ADD_FAILURE() << "unlocked the node"; }

 private:
  DosError Refused() {
    ADD_FAILURE() << "a change reached the files below the overlay";
    return kAccessDenied;
  }
  FileSystem& files_;
};

// One operation of a script; handles are numbered by the opens of the
// script, failed ones included, from 0.
struct Step {
  enum Kind {
    kOpen,
    kRead,
    kWrite,
    kSeek,
    kSize,
    kTruncate,
    kClose,
    kErase,
    kRename,
    kFlush
  } kind;
  std::string name{};  // kOpen, kErase, kRename (from)
  std::string text{};  // kWrite: the data; kRename: the new name
  OpenMode mode = OpenMode::kReadOnly;
  std::uint64_t number = 0;  // kRead: the size; kSeek: the offset
  int handle = 0;
};

Step Open(const std::string& name, OpenMode mode) {
  return {Step::kOpen, name, "", mode, 0, 0};
}
Step Read(int h, std::uint64_t size) {
  return {Step::kRead, "", "", OpenMode::kReadOnly, size, h};
}
Step Write(int h, const std::string& data) {
  return {Step::kWrite, "", data, OpenMode::kReadOnly, 0, h};
}
Step Seek(int h, std::uint64_t offset) {
  return {Step::kSeek, "", "", OpenMode::kReadOnly, offset, h};
}
Step Size(int h) { return {Step::kSize, "", "", OpenMode::kReadOnly, 0, h}; }
Step Truncate(int h) {
  return {Step::kTruncate, "", "", OpenMode::kReadOnly, 0, h};
}
Step Close(int h) { return {Step::kClose, "", "", OpenMode::kReadOnly, 0, h}; }
Step Flush(int h) { return {Step::kFlush, "", "", OpenMode::kReadOnly, 0, h}; }
Step Erase(const std::string& name) {
  return {Step::kErase, name, "", OpenMode::kReadOnly, 0, 0};
}
Step Rename(const std::string& from, const std::string& to) {
  return {Step::kRename, from, to, OpenMode::kReadOnly, 0, 0};
}

// What each step gave: its error, and what a read or a size returned.
std::vector<std::string> Play(FileSystem& files,
                              const std::vector<Step>& steps) {
  std::vector<std::string> results;
  std::vector<FileHandle> handles;
  for (const Step& s : steps) {
    FileHandle h = s.handle < static_cast<int>(handles.size())
                       ? handles[s.handle]
                       : kNoFile;
    DosError error = kOk;
    std::string out;
    switch (s.kind) {
      case Step::kOpen: {
        FileHandle file = kNoFile;
        error = files.Open(s.name, s.mode, &file);
        handles.push_back(file);
        break;
      }
      case Step::kRead: {
        std::string buffer(s.number, '\0');
        std::size_t count = 0;
        error = files.Read(h, buffer.data(), buffer.size(), &count);
        out = " read " + buffer.substr(0, count);
        break;
      }
      case Step::kWrite:
        error = files.Write(h, s.text);
        break;
      case Step::kSeek:
        error = files.Seek(h, s.number);
        break;
      case Step::kSize: {
        std::uint64_t size = 0;
        error = files.Size(h, &size);
        out = " size " + std::to_string(size);
        break;
      }
      case Step::kTruncate:
        error = files.Truncate(h);
        break;
      case Step::kClose:
        error = files.Close(h);
        break;
      case Step::kErase:
        error = files.Erase(s.name);
        break;
      case Step::kRename:
        error = files.Rename(s.name, s.text);
        break;
      case Step::kFlush:
        error = files.Flush(h);
        break;
    }
    results.push_back("error " + std::to_string(error) + out);
  }
  for (FileHandle h : handles) {
    if (h != kNoFile) IgnoreError(files.Close(h));
  }
  return results;
}

// The content of a file as the layer shows it, or its error.
std::string Shown(FileSystem& files, const std::string& name) {
  FileHandle f = kNoFile;
  if (DosError e = files.Open(name, OpenMode::kReadOnly, &f); e != kOk) {
    return "<error " + std::to_string(e) + ">";
  }
  std::string content(4096, '\0');
  std::size_t count = 0;
  IgnoreError(files.Read(f, content.data(), content.size(), &count));
  IgnoreError(files.Close(f));
  return content.substr(0, count);
}

FakeFileSystem Node() {
  FakeFileSystem files;
  files.SetFile("HORAX.LST", "All\r\n !1:2/3.0\r\n");
  files.SetFile("HORAX.DAT", std::string(40, 'd'));
  files.AddDirectory("SUB");
  files.SetFile("SUB/A.TXT", "below");
  files.AddDirectory("DIRFILE");
  return files;
}

const char* const kNames[] = {"HORAX.LST",  "horax.dat",     "NEW.TXT",
                              "SUB\\A.TXT", "sub/b.txt",     "SUB/N.TXT",
                              "DIRFILE",    "MISSING/X.TXT", "R.TXT"};

// Each script runs on the node itself and on an overlay of a copy: every
// step gives the same, the files then read the same, and the copy is as it
// was.
TEST(OverlayFileSystemTest, BehavesAsTheFilesBelowAndLeavesThemAlone) {
  using enum OpenMode;
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"reading passes through, in pieces and after seeks",
       {Open("horax.lst", kReadOnly), Read(0, 4), Read(0, 100), Seek(0, 2),
        Read(0, 3), Size(0), Close(0), Close(0)}},
      {"appending to a list as HORAX does",
       {Open("HORAX.LST", kReadWrite), Size(0), Seek(0, 16),
        Write(0, " !4:5/6.0\r\n"), Close(0), Open("HORAX.LST", kReadOnly),
        Read(1, 100)}},
      {"a record written in place",
       {Open("HORAX.DAT", kReadWrite), Seek(0, 20), Write(0, "xx"), Read(0, 5),
        Seek(0, 60), Write(0, "end"), Size(0)}},
      {"create-new makes a file once",
       {Open("NEW.TXT", kCreateNew), Write(0, "new"), Close(0),
        Open("new.txt", kCreateNew), Open("HORAX.LST", kCreateNew)}},
      {"open-or-create keeps what is there",
       {Open("HORAX.LST", kOpenOrCreate), Read(0, 3),
        Open("R.TXT", kOpenOrCreate), Write(1, "r"), Size(1)}},
      {"create empties a file and cannot be read",
       {Open("HORAX.LST", kCreate), Size(0), Read(0, 3), Write(0, "A"),
        Open("HORAX.LST", kReadOnly), Read(1, 10)}},
      {"cut at the position",
       {Open("HORAX.DAT", kReadWrite), Seek(0, 7), Truncate(0), Size(0),
        Open("HORAX.LST", kReadOnly), Truncate(1), Write(1, "x")}},
      {"erased files are gone and can come back",
       {Erase("HORAX.LST"), Open("HORAX.LST", kReadOnly), Erase("horax.lst"),
        Erase("NEW.TXT"), Open("HORAX.LST", kCreateNew), Write(1, "again")}},
      {"rename moves a file and never replaces one",
       {Rename("HORAX.LST", "HORAX.DAT"), Open("HORAX.LST", kReadOnly),
        Rename("NEW.TXT", "R.TXT"), Rename("sub\\a.txt", "SUB/B.TXT"),
        Rename("HORAX.DAT", "horax.dat"), Rename("HORAX.LST", "R.TXT"),
        Rename("R.TXT", "SUB/B.TXT"), Rename("R.TXT", "MISSING/R.TXT"),
        Rename("R.TXT", "DIRFILE"), Open("NEW.TXT", kCreateNew), Close(1),
        Rename("NEW.TXT", "SUB\\N.TXT"), Open("sub/n.txt", kReadOnly)}},
      {"a missing directory and a directory where a file should be",
       {Open("MISSING/X.TXT", kCreateNew), Open("MISSING/X.TXT", kReadOnly),
        Open("DIRFILE", kReadOnly), Open("DIRFILE", kOpenOrCreate),
        Erase("MISSING/X.TXT"), Open("SUB/B.TXT", kCreate), Write(4, "b")}},
      {"a reader sees what another handle wrote",
       {Open("HORAX.LST", kReadOnly), Read(0, 3), Open("HORAX.LST", kReadWrite),
        Write(1, "NONE"), Read(0, 100), Seek(0, 0), Read(0, 100), Size(0)}},
      {"handles that are closed or not open for it",
       {Open("HORAX.LST", kReadOnly), Write(0, "x"), Close(0), Read(0, 1),
        Flush(0), Open("HORAX.DAT", kReadWrite), Flush(1), Close(1), Close(1)}},
  };
  for (const auto& c : cases) {
    FakeFileSystem node = Node();
    FakeFileSystem copy = Node();
    ReadOnlyBase base(copy);
    OverlayFileSystem overlay(base);
    EXPECT_EQ(Play(overlay, c.steps), Play(node, c.steps)) << c.what;
    for (const char* name : kNames) {
      EXPECT_EQ(Shown(overlay, name), Shown(node, name))
          << c.what << ": " << name;
    }
    FakeFileSystem untouched = Node();
    for (const char* name : kNames) {
      EXPECT_EQ(Shown(copy, name), Shown(untouched, name))
          << c.what << ": " << name;
    }
    EXPECT_EQ(copy.FileNames(), untouched.FileNames()) << c.what;
    EXPECT_EQ(copy.open_files(), 0) << c.what;
  }
}

TEST(OverlayFileSystemTest, ChangedFilesInTheOrderOfTheirFirstChange) {
  FakeFileSystem copy = Node();
  ReadOnlyBase base(copy);
  OverlayFileSystem overlay(base);
  EXPECT_TRUE(overlay.ChangedFiles().empty());
  Play(overlay, {Open("HORAX.LST", OpenMode::kReadOnly), Read(0, 10),
                 Open("horax.dat", OpenMode::kReadWrite), Read(1, 10),
                 Open("sub\\new.lst", OpenMode::kCreateNew), Write(2, "n"),
                 Write(1, "D"), Erase("SUB/A.TXT")});
  using Changed = OverlayFileSystem::ChangedFile;
  std::vector<Changed> changed = overlay.ChangedFiles();
  ASSERT_EQ(changed.size(), 3u);
  const Changed expected[] = {
      {"sub/new.lst", false, true, "n"},
      {"horax.dat", true, true,
       std::string(10, 'd') + "D" + std::string(29, 'd')},
      {"SUB/A.TXT", true, false, ""},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(changed[i].name, expected[i].name);
    EXPECT_EQ(changed[i].existed, expected[i].existed) << changed[i].name;
    EXPECT_EQ(changed[i].exists, expected[i].exists) << changed[i].name;
    EXPECT_EQ(changed[i].content, expected[i].content) << changed[i].name;
  }
}

TEST(OverlayFileSystemTest, TakesNoNodeLock) {
  FakeFileSystem copy = Node();
  copy.set_lock_held_elsewhere(true);
  ReadOnlyBase base(copy);
  OverlayFileSystem overlay(base);
  EXPECT_EQ(overlay.TryLockNode(), kOk);
  overlay.UnlockNode();
  EXPECT_FALSE(copy.node_locked());
}

}  // namespace
}  // namespace horax
