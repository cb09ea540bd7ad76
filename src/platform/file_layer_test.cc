// What every file layer must do, stated once and run over each of them: the
// real layer of the system (POSIX here, Windows in the Windows round), the
// overlay over a real directory and over the fake, the fake itself, and the
// faulty layer with no fault set. Where layers differ, the difference is a
// property of the world the layer lives in, spelt out below.
#include "platform/file_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "platform/overlay_file_system.h"
#include "support/fake_file_system.h"
#include "support/faulty_file_system.h"
#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

constexpr const char* kNone = "<none>";

// The files below an overlay: every call that could change them fails the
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
  DosError Replace(std::string_view, std::string_view) override {
    return Refused();
  }
  DosError Identify(std::string_view name, FileIdentity* identity) override {
    return files_.Identify(name, identity);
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

// Each world holds a layer and the files it works on, staged below it with
// Put and MakeDir ("/" separates directories); Below tells a file as it
// stands there now (kNone when there is none). What a layer may do
// differently is a constant of its world:
//   kHostNames        names are resolved by the host's file system, which
//                     knows "." and a trailing "\" for a directory; the
//                     fake knows directories only by the names it was given
//   kWritesThrough    changes reach the files below (the overlay keeps them)
//   kErasesOpenFiles  an open file can be erased (Windows refuses: it is in
//                     use)

// The host's files in a fresh directory.
struct DirectoryStaging {
  NodeDir node;
  void Put(const std::string& name, const std::string& content) {
    node.Write(name, content);
  }
  void MakeDir(const std::string& name) { node.MakeDir(name); }
  std::string Below(const std::string& name) {
    return node.Exists(name) ? node.Read(name) : kNone;
  }
};

// The fake's files; a directory comes with the directories above it.
struct FakeStaging {
  FakeFileSystem fake;
  void Put(const std::string& name, const std::string& content) {
    fake.SetFile(name, content);
  }
  void MakeDir(const std::string& name) {
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      fake.AddDirectory(name.substr(0, slash));
    }
    fake.AddDirectory(name);
  }
  std::string Below(const std::string& name) {
    return fake.HasFile(name) ? fake.GetFile(name) : kNone;
  }
};

struct NativeWorld : DirectoryStaging {
  static constexpr const char* kName = "Native";
  static constexpr bool kHostNames = true;
  static constexpr bool kWritesThrough = true;
#ifdef _WIN32
  static constexpr bool kErasesOpenFiles = false;
#else
  static constexpr bool kErasesOpenFiles = true;
#endif
  NativeFileSystem files{node.path()};
  FileSystem& layer() { return files; }
};

struct OverlayOnDirectoryWorld : DirectoryStaging {
  static constexpr const char* kName = "OverlayOnDirectory";
  static constexpr bool kHostNames = true;
  static constexpr bool kWritesThrough = false;
  static constexpr bool kErasesOpenFiles = true;
  NativeFileSystem real{node.path()};
  ReadOnlyBase base{real};
  OverlayFileSystem files{base};
  FileSystem& layer() { return files; }
};

struct OverlayOnFakeWorld : FakeStaging {
  static constexpr const char* kName = "OverlayOnFake";
  static constexpr bool kHostNames = false;
  static constexpr bool kWritesThrough = false;
  static constexpr bool kErasesOpenFiles = true;
  ReadOnlyBase base{fake};
  OverlayFileSystem files{base};
  FileSystem& layer() { return files; }
};

struct FakeWorld : FakeStaging {
  static constexpr const char* kName = "Fake";
  static constexpr bool kHostNames = false;
  static constexpr bool kWritesThrough = true;
  static constexpr bool kErasesOpenFiles = true;
  FileSystem& layer() { return fake; }
};

struct FaultyOnFakeWorld : FakeStaging {
  static constexpr const char* kName = "FaultyOnFake";
  static constexpr bool kHostNames = false;
  static constexpr bool kWritesThrough = true;
  static constexpr bool kErasesOpenFiles = true;
  FaultyFileSystem files{fake};
  FileSystem& layer() { return files; }
};

template <class World>
class FileLayerTest : public ::testing::Test {
 protected:
  FileSystem& files() { return world_.layer(); }
  World world_;
};

struct WorldName {
  template <class World>
  static std::string GetName(int) {
    return World::kName;
  }
};

using Worlds =
    ::testing::Types<NativeWorld, OverlayOnDirectoryWorld, OverlayOnFakeWorld,
                     FakeWorld, FaultyOnFakeWorld>;
TYPED_TEST_SUITE(FileLayerTest, Worlds, WorldName);

// Up to `size` bytes read at the handle's position, or "<error N>".
std::string ReadSome(FileSystem& files, FileHandle file, std::size_t size) {
  std::string buffer(size, '\0');
  std::size_t count = 0;
  if (DosError e = files.Read(file, buffer.data(), size, &count); e != kOk) {
    return "<error " + std::to_string(e) + ">";
  }
  return buffer.substr(0, count);
}

std::uint64_t SizeOf(FileSystem& files, FileHandle file) {
  std::uint64_t size = 99;
  EXPECT_EQ(files.Size(file, &size), kOk);
  return size;
}

TYPED_TEST(FileLayerTest, OpenFailures) {
  this->world_.Put("FILE.TXT", "content");
  this->world_.MakeDir("SUB");
  constexpr bool kHost = TypeParam::kHostNames;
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
      {"NODIR\\DEEPER\\X.DAT", OpenMode::kCreateNew, kPathNotFound},
      {"FILE.TXT\\X.DAT", OpenMode::kReadOnly, kPathNotFound},
      {"FILE.TXT\\X.DAT", OpenMode::kCreateNew, kPathNotFound},
      {"SUB", OpenMode::kReadOnly, kAccessDenied},
      {"SUB", OpenMode::kReadWrite, kAccessDenied},
      {"SUB", OpenMode::kOpenOrCreate, kAccessDenied},
      {"SUB", OpenMode::kCreateNew, kAccessDenied},
      {"sub", OpenMode::kReadOnly, kAccessDenied},
      {"sub", OpenMode::kCreateNew, kAccessDenied},
      {"FILE.TXT", OpenMode::kCreateNew, kFileExists},
      {"file.txt", OpenMode::kCreateNew, kFileExists},
      {" File.Txt ", OpenMode::kCreateNew, kFileExists},
      {"", OpenMode::kReadOnly, kFileNotFound},
      {"   ", OpenMode::kCreateNew, kFileNotFound},
      // The host sees the directory itself in these; the fake looks for a
      // file "SUB/" in SUB and a file "." in the node directory.
      {"SUB\\", OpenMode::kReadOnly, kHost ? kAccessDenied : kFileNotFound},
      {".", OpenMode::kReadOnly, kHost ? kAccessDenied : kFileNotFound},
  };
  for (const auto& c : cases) {
    FileHandle f = 99;
    EXPECT_EQ(this->files().Open(c.name, c.mode, &f), c.error)
        << "«" << c.name << "» " << ModeName(c.mode);
    EXPECT_EQ(f, kNoFile) << "«" << c.name << "» " << ModeName(c.mode);
  }
  EXPECT_EQ(ReadAll(this->files(), "FILE.TXT"), "content");
  EXPECT_EQ(ReadAll(this->files(), "NODIR\\X.DAT"), "<error 3>");
}

// Each mode on a file that exists and on one that does not: whether it
// opens, whether it creates the file, and that it never empties one.
TYPED_TEST(FileLayerTest, OpenModesOnFilesThatExistOrNot) {
  const struct {
    OpenMode mode;
    DosError on_existing;
    const char* existing_after;  // as the handle reads it
    DosError on_missing;
  } cases[] = {
      {OpenMode::kReadOnly, kOk, "kept", kFileNotFound},
      {OpenMode::kReadWrite, kOk, "kept", kFileNotFound},
      {OpenMode::kOpenOrCreate, kOk, "kept", kOk},
      {OpenMode::kCreateNew, kFileExists, "", kOk},
  };
  for (const auto& c : cases) {
    const std::string existing = std::string("E-") + ModeName(c.mode);
    const std::string missing = std::string("M-") + ModeName(c.mode);
    this->world_.Put(existing, "kept");
    FileHandle f = kNoFile;
    ASSERT_EQ(this->files().Open(existing, c.mode, &f), c.on_existing)
        << ModeName(c.mode);
    if (f != kNoFile) {
      EXPECT_EQ(SizeOf(this->files(), f), 4u) << ModeName(c.mode);
      EXPECT_EQ(ReadSome(this->files(), f, 10), c.existing_after)
          << ModeName(c.mode);
      EXPECT_EQ(this->files().Close(f), kOk);
    }
    EXPECT_EQ(ReadAll(this->files(), existing), "kept") << ModeName(c.mode);

    ASSERT_EQ(this->files().Open(missing, c.mode, &f), c.on_missing)
        << ModeName(c.mode);
    if (f != kNoFile) {
      EXPECT_EQ(SizeOf(this->files(), f), 0u) << ModeName(c.mode);
      EXPECT_EQ(this->files().Close(f), kOk);
    }
    EXPECT_EQ(ReadAll(this->files(), missing),
              c.on_missing == kOk ? "" : "<error 2>")
        << ModeName(c.mode);
  }
}

// Names are DOS names: letter case, "\" or "/" and blanks at both ends do
// not matter, and only the first 79 characters count, for reading and
// writing alike.
TYPED_TEST(FileLayerTest, NamesThatNameOneFile) {
  this->world_.Put("Horax.Ctl", "ctl");
  this->world_.MakeDir("SysDir/Deeper");
  this->world_.Put("SysDir/Deeper/t-hist.$01", "hist");
  const std::string long_name(79, 'L');
  this->world_.Put(long_name, "long");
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
      {long_name, "long"},
      {long_name + "XYZ", "long"},  // cut to 79
      {std::string(79, 'l') + ".TXT", "long"},
      {std::string(78, 'L') + " X", "<error 2>"},
      {"HORAX.CT", "<error 2>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(this->files(), c.name), c.content)
        << "«" << c.name << "»";
  }
  ASSERT_EQ(
      WriteFile(this->files(), " horax.ctl", OpenMode::kOpenOrCreate, "CTL"),
      kOk);
  ASSERT_EQ(WriteFile(this->files(), "sysdir/DEEPER\\T-Hist.$01",
                      OpenMode::kReadWrite, "HIST"),
            kOk);
  ASSERT_EQ(WriteFile(this->files(), std::string(79, 'l') + "!",
                      OpenMode::kReadWrite, "LONG"),
            kOk);
  EXPECT_EQ(ReadAll(this->files(), "Horax.Ctl"), "CTL");
  EXPECT_EQ(ReadAll(this->files(), "SysDir/Deeper/t-hist.$01"), "HIST");
  EXPECT_EQ(ReadAll(this->files(), long_name), "LONG");
}

TYPED_TEST(FileLayerTest, ReadsWritesAndCutsAtPositions) {
  this->world_.Put("DATA.DAT", "0123456789");
  FileSystem& files = this->files();
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("DATA.DAT", OpenMode::kReadWrite, &f), kOk);
  EXPECT_EQ(SizeOf(files, f), 10u);
  ASSERT_EQ(files.Seek(f, 4), kOk);
  EXPECT_EQ(ReadSome(files, f, 3), "456");
  EXPECT_EQ(ReadSome(files, f, 2), "78");  // on from where the read ended
  ASSERT_EQ(files.Seek(f, 2), kOk);
  ASSERT_EQ(files.Write(f, "ab"), kOk);
  EXPECT_EQ(ReadSome(files, f, 2), "45");  // on from where the write ended
  ASSERT_EQ(files.Seek(f, 8), kOk);
  EXPECT_EQ(ReadSome(files, f, 8), "89");  // short: the end was reached
  EXPECT_EQ(ReadSome(files, f, 8), "");
  ASSERT_EQ(files.Seek(f, 30), kOk);
  EXPECT_EQ(ReadSome(files, f, 8), "");
  EXPECT_EQ(SizeOf(files, f), 10u);  // a seek alone grows nothing
  ASSERT_EQ(files.Seek(f, 12), kOk);
  ASSERT_EQ(files.Write(f, "xy"), kOk);  // the gap reads as zero bytes
  EXPECT_EQ(SizeOf(files, f), 14u);
  ASSERT_EQ(files.Seek(f, 6), kOk);
  ASSERT_EQ(files.Truncate(f), kOk);
  EXPECT_EQ(SizeOf(files, f), 6u);
  ASSERT_EQ(files.Seek(f, 0), kOk);
  EXPECT_EQ(ReadSome(files, f, 20), "01ab45");
  ASSERT_EQ(files.Seek(f, 8), kOk);
  ASSERT_EQ(files.Truncate(f), kOk);  // a cut past the end grows the file
  ASSERT_EQ(files.Close(f), kOk);
  EXPECT_EQ(ReadAll(files, "DATA.DAT"), std::string("01ab45\0\0", 8));

  ASSERT_EQ(files.Open("DATA.DAT", OpenMode::kReadWrite, &f), kOk);
  ASSERT_EQ(files.Seek(f, 12), kOk);
  ASSERT_EQ(files.Write(f, "xy"), kOk);
  ASSERT_EQ(files.Write(f, ""), kOk);
  ASSERT_EQ(files.Seek(f, 20), kOk);
  ASSERT_EQ(files.Write(f, ""), kOk);  // writing nothing grows nothing
  ASSERT_EQ(files.Close(f), kOk);
  EXPECT_EQ(ReadAll(files, "data.dat"),
            std::string("01ab45\0\0\0\0\0\0xy", 14));
}

// Handles open on one file at once see one file: what one writes or
// cuts, the other reads.
TYPED_TEST(FileLayerTest, HandlesOnOneFileShareIt) {
  this->world_.Put("LIST.LST", "All\r\n");
  FileSystem& files = this->files();
  FileHandle reader = kNoFile;
  FileHandle writer = kNoFile;
  ASSERT_EQ(files.Open("LIST.LST", OpenMode::kReadOnly, &reader), kOk);
  EXPECT_EQ(ReadSome(files, reader, 3), "All");
  ASSERT_EQ(files.Open("list.lst", OpenMode::kReadWrite, &writer), kOk);
  EXPECT_NE(writer, reader);
  ASSERT_EQ(files.Write(writer, "NONE"), kOk);
  EXPECT_EQ(ReadSome(files, reader, 10), "E\n");
  EXPECT_EQ(SizeOf(files, reader), 5u);
  FileHandle emptier = kNoFile;
  ASSERT_EQ(files.Open("LIST.LST", OpenMode::kOpenOrCreate, &emptier), kOk);
  ASSERT_EQ(files.Truncate(emptier), kOk);
  EXPECT_EQ(SizeOf(files, reader), 0u);
  ASSERT_EQ(files.Write(emptier, "x"), kOk);
  ASSERT_EQ(files.Seek(reader, 0), kOk);
  EXPECT_EQ(ReadSome(files, reader, 10), "x");
  for (FileHandle f : {reader, writer, emptier}) EXPECT_EQ(files.Close(f), kOk);
  EXPECT_EQ(ReadAll(files, "LIST.LST"), "x");
}

TYPED_TEST(FileLayerTest, MisuseOfHandles) {
  FileSystem& files = this->files();
  FileHandle created = kNoFile;
  ASSERT_EQ(files.Open("OUT.TXT", OpenMode::kCreateNew, &created), kOk);
  ASSERT_EQ(files.Write(created, "abc"), kOk);
  ASSERT_EQ(files.Close(created), kOk);

  FileHandle reading = kNoFile;
  ASSERT_EQ(files.Open("out.txt", OpenMode::kReadOnly, &reading), kOk);
  EXPECT_EQ(files.Write(reading, "x"), kNotOpenForOutput);
  EXPECT_EQ(files.Truncate(reading), kNotOpenForOutput);
  ASSERT_EQ(files.Close(reading), kOk);

  for (FileHandle f : {reading, kNoFile, 1000, -7}) {
    char buffer[4];
    std::size_t count = 99;
    std::uint64_t size = 99;
    EXPECT_EQ(files.Read(f, buffer, sizeof buffer, &count), kFileNotOpen) << f;
    EXPECT_EQ(count, 0u) << f;
    EXPECT_EQ(files.Write(f, "x"), kFileNotOpen) << f;
    EXPECT_EQ(files.Seek(f, 0), kFileNotOpen) << f;
    EXPECT_EQ(files.Size(f, &size), kFileNotOpen) << f;
    EXPECT_EQ(size, 0u) << f;
    EXPECT_EQ(files.Truncate(f), kFileNotOpen) << f;
    EXPECT_EQ(files.Flush(f), kFileNotOpen) << f;
    EXPECT_EQ(files.Close(f), kFileNotOpen) << f;
  }
  EXPECT_EQ(ReadAll(files, "OUT.TXT"), "abc");
}

TYPED_TEST(FileLayerTest, FlushOfOpenFiles) {
  FileSystem& files = this->files();
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("A.TXT", OpenMode::kCreateNew, &f), kOk);
  ASSERT_EQ(files.Write(f, "All\r\n"), kOk);
  EXPECT_EQ(files.Flush(f), kOk);
  ASSERT_EQ(files.Close(f), kOk);
  // A file only read has nothing to write through.
  ASSERT_EQ(files.Open("A.TXT", OpenMode::kReadOnly, &f), kOk);
  EXPECT_EQ(files.Flush(f), kOk);
  ASSERT_EQ(files.Close(f), kOk);
  EXPECT_EQ(ReadAll(files, "a.txt"), "All\r\n");
}

TYPED_TEST(FileLayerTest, Erase) {
  this->world_.MakeDir("SUB");
  this->world_.Put("FILE.TXT", "x");
  FileSystem& files = this->files();
  EXPECT_EQ(files.Erase("MISSING.DAT"), kFileNotFound);
  EXPECT_EQ(files.Erase("NODIR\\X.DAT"), kPathNotFound);
  EXPECT_EQ(files.Erase("SUB"), kAccessDenied);
  EXPECT_EQ(files.Erase("FILE.TXT\\X"), kPathNotFound);
  EXPECT_EQ(files.Erase(""), kFileNotFound);
  EXPECT_EQ(ReadAll(files, "FILE.TXT"), "x");
  EXPECT_EQ(files.Erase(" file.txt"), kOk);
  EXPECT_EQ(ReadAll(files, "FILE.TXT"), "<error 2>");
  EXPECT_EQ(files.Erase("FILE.TXT"), kFileNotFound);
  // The name is free again.
  ASSERT_EQ(WriteFile(files, "FILE.TXT", OpenMode::kCreateNew, "y"), kOk);
  EXPECT_EQ(ReadAll(files, "FILE.TXT"), "y");
}

// A file erased while a handle is open on it stays erased whatever that
// handle does; the handle keeps the file as it was, and a new file of the
// name is another file. Windows refuses to erase a file in use.
TYPED_TEST(FileLayerTest, ErasingAnOpenFile) {
  this->world_.Put("OPEN.DAT", "0123");
  FileSystem& files = this->files();
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("OPEN.DAT", OpenMode::kReadWrite, &f), kOk);
  const bool erased = TypeParam::kErasesOpenFiles;
  EXPECT_EQ(files.Erase("OPEN.DAT"), erased ? kOk : kAccessDenied);
  if (erased) {
    ASSERT_EQ(WriteFile(files, "open.dat", OpenMode::kCreateNew, "new"), kOk);
  }
  ASSERT_EQ(files.Write(f, "ab"), kOk);
  ASSERT_EQ(files.Truncate(f), kOk);
  EXPECT_EQ(files.Flush(f), kOk);
  EXPECT_EQ(SizeOf(files, f), 2u);
  ASSERT_EQ(files.Seek(f, 0), kOk);
  EXPECT_EQ(ReadSome(files, f, 10), "ab");
  EXPECT_EQ(ReadAll(files, "OPEN.DAT"), erased ? "new" : "ab");
  EXPECT_EQ(files.Close(f), kOk);
  EXPECT_EQ(ReadAll(files, "OPEN.DAT"), erased ? "new" : "ab");
  EXPECT_EQ(files.Erase("OPEN.DAT"), kOk);
  EXPECT_EQ(ReadAll(files, "OPEN.DAT"), "<error 2>");
}

TYPED_TEST(FileLayerTest, RenameNeverReplaces) {
  this->world_.MakeDir("SUB");
  this->world_.Put("NEW.TMP", "new");
  this->world_.Put("List.Lst", "old");
  FileSystem& files = this->files();
  // An existing file of another letter case is the file named.
  EXPECT_EQ(files.Rename("new.tmp", "LIST.LST"), kFileExists);
  EXPECT_EQ(files.Rename("NEW.TMP", "SUB"), kAccessDenied);
  EXPECT_EQ(files.Rename("MISSING.TMP", "X.LST"), kFileNotFound);
  EXPECT_EQ(files.Rename("NODIR\\A", "NODIR\\B"), kPathNotFound);
  EXPECT_EQ(files.Rename("SUB", "OTHER"), kAccessDenied);
  EXPECT_EQ(files.Rename("", "X.LST"), kFileNotFound);
  EXPECT_EQ(files.Rename("NEW.TMP", " "), kFileNotFound);
  EXPECT_EQ(ReadAll(files, "LIST.LST"), "old");
  EXPECT_EQ(ReadAll(files, "NEW.TMP"), "new");

  EXPECT_EQ(files.Rename(" new.tmp", "Other.Lst"), kOk);
  EXPECT_EQ(ReadAll(files, "OTHER.LST"), "new");
  EXPECT_EQ(ReadAll(files, "NEW.TMP"), "<error 2>");
  EXPECT_EQ(files.Rename("NEW.TMP", "X.LST"), kFileNotFound);
  EXPECT_EQ(ReadAll(files, "X.LST"), "<error 2>");
  EXPECT_EQ(files.Rename("other.lst", "NEW.TMP"), kOk);
  EXPECT_EQ(ReadAll(files, "NEW.TMP"), "new");
}

// Replace gives a file the name of another in one step, whatever stood
// there; only a directory stands in its way.
TYPED_TEST(FileLayerTest, ReplaceTakesThePlaceOfWhatStands) {
  this->world_.MakeDir("SUB");
  this->world_.Put("NEW.TMP", "new");
  this->world_.Put("Page.Htm", "old");
  FileSystem& files = this->files();
  EXPECT_EQ(files.Replace("NEW.TMP", "SUB"), kAccessDenied);
  EXPECT_EQ(files.Replace("SUB", "OTHER"), kAccessDenied);
  EXPECT_EQ(files.Replace("MISSING.TMP", "X.HTM"), kFileNotFound);
  EXPECT_EQ(files.Replace("NODIR\\A", "NODIR\\B"), kPathNotFound);
  EXPECT_EQ(files.Replace("", "X.HTM"), kFileNotFound);
  EXPECT_EQ(ReadAll(files, "NEW.TMP"), "new");
  EXPECT_EQ(ReadAll(files, "PAGE.HTM"), "old");
  // An existing file of another letter case is the file replaced.
  EXPECT_EQ(files.Replace(" new.tmp", "PAGE.HTM"), kOk);
  EXPECT_EQ(ReadAll(files, "Page.Htm"), "new");
  EXPECT_EQ(ReadAll(files, "NEW.TMP"), "<error 2>");
  // A name that is free is taken as Rename takes it.
  ASSERT_EQ(WriteFile(files, "TWO.TMP", OpenMode::kCreateNew, "two"), kOk);
  EXPECT_EQ(files.Replace("TWO.TMP", "SUB\\Fresh.Htm"), kOk);
  EXPECT_EQ(ReadAll(files, "sub/fresh.htm"), "two");
  EXPECT_EQ(ReadAll(files, "TWO.TMP"), "<error 2>");
}

// Names that mean one file have one identity, whether the file exists or
// is still to be made; other files, and one missing file beside another,
// have others.
TYPED_TEST(FileLayerTest, IdentityOfNames) {
  this->world_.MakeDir("SUB");
  this->world_.Put("Freq.Lst", "x");
  this->world_.Put("SUB/Other.Lst", "y");
  FileSystem& files = this->files();
  auto identity = [&](const std::string& name) {
    FileIdentity id;
    EXPECT_EQ(files.Identify(name, &id), kOk) << "«" << name << "»";
    return id;
  };
  const std::vector<std::vector<std::string>> groups = {
      {"Freq.Lst", "FREQ.LST", "./freq.lst", " freq.lst ", ".\\FREQ.LST"},
      {"SUB/Other.Lst", "sub\\other.lst", "./SUB/./OTHER.LST"},
      {"NEW.LST", "new.lst", "./New.Lst"},
      {"SUB/NEW.LST", "sub\\new.lst"},
  };
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const FileIdentity first = identity(groups[g][0]);
    EXPECT_EQ(first.exists, g < 2) << groups[g][0];
    for (const std::string& name : groups[g]) {
      EXPECT_EQ(identity(name), first) << "«" << name << "»";
    }
    for (std::size_t h = g + 1; h < groups.size(); ++h) {
      EXPECT_NE(identity(groups[h][0]), first)
          << groups[h][0] << " and " << groups[g][0];
    }
  }
  FileIdentity id;
  EXPECT_EQ(files.Identify("NODIR\\X.LST", &id), kPathNotFound);
}

// A temporary file (what a program copies under the node lock and reads
// after) is a file to write, read back and cut, apart from every other,
// that no name opens and that is gone once closed.
TYPED_TEST(FileLayerTest, TemporaryFiles) {
  this->world_.Put("HORAX.DAT", "kept");
  FileSystem& files = this->files();
  FileHandle a = kNoFile;
  FileHandle b = kNoFile;
  ASSERT_EQ(files.OpenTemporary(&a), kOk);
  ASSERT_EQ(files.OpenTemporary(&b), kOk);
  ASSERT_NE(a, b);
  ASSERT_EQ(files.Write(a, "records"), kOk);
  ASSERT_EQ(files.Write(b, "other"), kOk);
  ASSERT_EQ(files.Seek(a, 0), kOk);
  EXPECT_EQ(ReadSome(files, a, 64), "records");
  EXPECT_EQ(SizeOf(files, a), 7u);
  ASSERT_EQ(files.Seek(a, 3), kOk);
  ASSERT_EQ(files.Truncate(a), kOk);
  ASSERT_EQ(files.Seek(a, 0), kOk);
  EXPECT_EQ(ReadSome(files, a, 64), "rec");
  ASSERT_EQ(files.Seek(b, 0), kOk);
  EXPECT_EQ(ReadSome(files, b, 64), "other");
  EXPECT_EQ(files.Close(a), kOk);
  EXPECT_EQ(files.Close(b), kOk);
  EXPECT_EQ(files.Write(a, "x"), kFileNotOpen);
  EXPECT_EQ(ReadAll(files, "HORAX.DAT"), "kept");
  EXPECT_EQ(this->world_.Below("HORAX.DAT"), "kept");
}

// Changes reach the files below a layer unless it is an overlay, which
// keeps them to itself while it shows them.
TYPED_TEST(FileLayerTest, WhatReachesTheFilesBelow) {
  this->world_.Put("KEPT.DAT", "kept");
  this->world_.Put("GONE.DAT", "gone");
  this->world_.Put("MOVED.TMP", "moved");
  FileSystem& files = this->files();
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("KEPT.DAT", OpenMode::kReadWrite, &f), kOk);
  ASSERT_EQ(files.Write(f, "KE"), kOk);
  ASSERT_EQ(files.Truncate(f), kOk);
  ASSERT_EQ(files.Close(f), kOk);
  ASSERT_EQ(WriteFile(files, "MADE.DAT", OpenMode::kCreateNew, "made"), kOk);
  ASSERT_EQ(files.Erase("GONE.DAT"), kOk);
  ASSERT_EQ(files.Rename("MOVED.TMP", "MOVED.LST"), kOk);

  const struct {
    const char* name;
    const char* shown;  // by the layer, whatever it is
    const char* below;  // in the files below when the changes reach them
  } cases[] = {
      {"KEPT.DAT", "KE", "kept"},    {"MADE.DAT", "made", kNone},
      {"GONE.DAT", nullptr, "gone"}, {"MOVED.TMP", nullptr, "moved"},
      {"MOVED.LST", "moved", kNone},
  };
  for (const auto& c : cases) {
    const std::string shown = c.shown ? c.shown : "<error 2>";
    EXPECT_EQ(ReadAll(files, c.name), shown) << c.name;
    EXPECT_EQ(this->world_.Below(c.name),
              TypeParam::kWritesThrough ? (c.shown ? c.shown : kNone) : c.below)
        << c.name;
  }
}

// The host keeps the names of new files as they were written; an existing
// file of another letter case is the file named.
TEST(NativeFileSystemTest, CreatedFilesKeepTheCaseWritten) {
  NodeDir node;
  NativeFileSystem files(node.path());
  node.MakeDir("LOGS");
  node.Write("HORAX.LOG", "old\r\n");
  ASSERT_EQ(WriteFile(files, "New.Lst", OpenMode::kCreateNew, "a"), kOk);
  ASSERT_EQ(WriteFile(files, "  Spaced.Flg  ", OpenMode::kCreateNew, ""), kOk);
  ASSERT_EQ(WriteFile(files, "logs\\Day.Log", OpenMode::kOpenOrCreate, "d"),
            kOk);
  ASSERT_EQ(WriteFile(files, "horax.log", OpenMode::kOpenOrCreate, "new"), kOk);
  ASSERT_EQ(WriteFile(files, "new.lst", OpenMode::kReadWrite, "b"), kOk);
  ASSERT_EQ(
      WriteFile(files, std::string(85, 'n'), OpenMode::kCreateNew, "long"),
      kOk);
  ASSERT_EQ(WriteFile(files, std::string(78, 'm') + " cut",
                      OpenMode::kCreateNew, "m"),
            kOk);
  EXPECT_EQ(node.List(), (std::vector<std::string>{
                             "HORAX.LOG", "LOGS", "New.Lst", "Spaced.Flg",
                             std::string(78, 'm'), std::string(79, 'n')}));
  EXPECT_EQ(node.Read("LOGS/Day.Log"), "d");
  EXPECT_EQ(node.Read("HORAX.LOG"), "new\r\n");  // written over, not emptied
  EXPECT_EQ(node.Read("New.Lst"), "b");
  EXPECT_EQ(node.Read(std::string(79, 'n')), "long");
}

// A copy of the fake, taken to compare a node before and after, has files
// of its own and no file open.
TEST(FakeFileSystemTest, ACopyHasFilesOfItsOwn) {
  FakeFileSystem files;
  files.SetFile("HORAX.DAT", "before");
  FileHandle f = kNoFile;
  ASSERT_EQ(files.Open("HORAX.DAT", OpenMode::kReadWrite, &f), kOk);
  const FakeFileSystem before = files;
  EXPECT_EQ(before.open_files(), 0);
  ASSERT_EQ(files.Write(f, "AFTER!"), kOk);
  ASSERT_EQ(files.Close(f), kOk);
  ASSERT_EQ(WriteFile(files, "NEW.LST", OpenMode::kCreateNew, "new"), kOk);
  EXPECT_EQ(before.GetFile("HORAX.DAT"), "before");
  EXPECT_EQ(before.FileNames(), std::vector<std::string>{"HORAX.DAT"});
  EXPECT_EQ(files.GetFile("HORAX.DAT"), "AFTER!");
}

}  // namespace
}  // namespace horax
