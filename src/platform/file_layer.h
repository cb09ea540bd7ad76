// What every file layer does the same way, written once: names made DOS
// names, handles given out, looked up and checked. The files behind the
// handles are a store's: the host's, or files kept in memory.
#ifndef HORAX_PLATFORM_FILE_LAYER_H_
#define HORAX_PLATFORM_FILE_LAYER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "platform/handle_table.h"

namespace horax {

// A file layer made of a store of files and a table of handles to them.
//
// FileLayer asks the store only with names normalized as DOS reads them
// (NormalizeDosName; an empty name is kFileNotFound before the store sees
// it), and only for handles open for what is asked of them: a handle that
// is closed or was never given out is kFileNotOpen, a write or a cut on one
// not opened for writing kNotOpenForOutput, and a flush of a file opened only
// for reading does nothing. *count and *size are 0 unless the store sets them.
//
// The store provides these members, public or protected:
//   struct File;  // what an open handle holds
//   DosError Open(const std::string& name, OpenMode mode, File* file);
//   DosError Read(File& file, char* buffer, std::size_t size,
//                 std::size_t* count);
//   DosError Write(File& file, std::string_view data);
//   DosError Seek(File& file, std::uint64_t offset);
//   DosError Size(File& file, std::uint64_t* size);
//   DosError Truncate(File& file);
//   DosError Flush(File& file);
//   DosError Close(File& file);  // the handle is free whatever it returns
//   DosError Erase(const std::string& name);
//   DosError Rename(const std::string& from, const std::string& to);
//   DosError Replace(const std::string& from, const std::string& to);
//   DosError OpenTemporary(File* file);  // read and write, no name
//   DosError TryLockNode();
//   void UnlockNode();
// (a store that never changes a File may take it by value), and may
// provide
//   DosError Identify(const std::string& name, FileIdentity* identity);
//   std::string ErrorText(DosError error) const;
//   std::string ForeignNodeOwner() const;
// A store without Identify tells names apart by their text alone
// (DosNameKey, "./" left out), as a store without directories may. Its public
// members, constructors included, are the layer's: an overlay's layer
// tells its ChangedFiles(), the fake's takes SetFile().
template <class Store>
class FileLayer : public FileSystem, public Store {
 public:
  using Store::Store;
  FileLayer() = default;
  // A copy holds the store's files as they stand, with no file open; a
  // layer moved takes its open files along.
  FileLayer(const FileLayer& other) : FileSystem(other), Store(other) {}
  FileLayer(FileLayer&&) = default;
  // Every file still open is closed.
  ~FileLayer() override {
    handles_.ForEach([this](Opened& f) { IgnoreError(Store::Close(f.file)); });
  }

  DosError Open(std::string_view name, OpenMode mode,
                FileHandle* file) override {
    *file = kNoFile;
    const std::string dos_name = NormalizeDosName(name);
    if (dos_name.empty()) return kFileNotFound;
    Opened opened{{}, mode != OpenMode::kReadOnly};
    if (DosError e = Store::Open(dos_name, mode, &opened.file); e != kOk) {
      return e;
    }
    *file = handles_.Add(std::move(opened));
    return kOk;
  }

  DosError Read(FileHandle file, char* buffer, std::size_t size,
                std::size_t* count) override {
    *count = 0;
    Opened* f = handles_.Find(file);
    if (f == nullptr) return kFileNotOpen;
    return Store::Read(f->file, buffer, size, count);
  }

  DosError Write(FileHandle file, std::string_view data) override {
    Opened* f = handles_.Find(file);
    if (f == nullptr) return kFileNotOpen;
    if (!f->writable) return kNotOpenForOutput;
    return Store::Write(f->file, data);
  }

  DosError Seek(FileHandle file, std::uint64_t offset) override {
    Opened* f = handles_.Find(file);
    return f == nullptr ? kFileNotOpen : Store::Seek(f->file, offset);
  }

  DosError Size(FileHandle file, std::uint64_t* size) override {
    *size = 0;
    Opened* f = handles_.Find(file);
    return f == nullptr ? kFileNotOpen : Store::Size(f->file, size);
  }

  DosError Truncate(FileHandle file) override {
    Opened* f = handles_.Find(file);
    if (f == nullptr) return kFileNotOpen;
    if (!f->writable) return kNotOpenForOutput;
    return Store::Truncate(f->file);
  }

  DosError Close(FileHandle file) override {
    std::optional<Opened> f = handles_.Release(file);
    return f.has_value() ? Store::Close(f->file) : kFileNotOpen;
  }

  DosError Erase(std::string_view name) override {
    const std::string dos_name = NormalizeDosName(name);
    return dos_name.empty() ? kFileNotFound : Store::Erase(dos_name);
  }

  DosError Flush(FileHandle file) override {
    Opened* f = handles_.Find(file);
    if (f == nullptr) return kFileNotOpen;
    // A file only read has nothing to write through.
    return f->writable ? Store::Flush(f->file) : kOk;
  }

  DosError Rename(std::string_view from, std::string_view to) override {
    const std::string from_name = NormalizeDosName(from);
    const std::string to_name = NormalizeDosName(to);
    if (from_name.empty() || to_name.empty()) return kFileNotFound;
    return Store::Rename(from_name, to_name);
  }

  DosError Replace(std::string_view from, std::string_view to) override {
    const std::string from_name = NormalizeDosName(from);
    const std::string to_name = NormalizeDosName(to);
    if (from_name.empty() || to_name.empty()) return kFileNotFound;
    return Store::Replace(from_name, to_name);
  }

  DosError Identify(std::string_view name, FileIdentity* identity) override {
    *identity = FileIdentity();
    const std::string dos_name = NormalizeDosName(name);
    if (dos_name.empty()) return kFileNotFound;
    if constexpr (requires { Store::Identify(dos_name, identity); }) {
      return Store::Identify(dos_name, identity);
    } else {
      identity->missing_name = DosNameKey(WithoutCurrentDirectory(dos_name));
      return kOk;
    }
  }

  DosError OpenTemporary(FileHandle* file) override {
    *file = kNoFile;
    Opened opened{{}, true};
    if (DosError e = Store::OpenTemporary(&opened.file); e != kOk) return e;
    *file = handles_.Add(std::move(opened));
    return kOk;
  }

  DosError TryLockNode() override { return Store::TryLockNode(); }
  void UnlockNode() override { Store::UnlockNode(); }

  std::string ErrorText(DosError error) const override {
    if constexpr (requires { Store::ErrorText(error); }) {
      return Store::ErrorText(error);
    } else {
      return FileSystem::ErrorText(error);
    }
  }

  std::string ForeignNodeOwner() const override {
    if constexpr (requires { Store::ForeignNodeOwner(); }) {
      return Store::ForeignNodeOwner();
    } else {
      return {};
    }
  }

 private:
  struct Opened {
    typename Store::File file;
    bool writable = false;  // not when opened read-only
  };
  HandleTable<Opened> handles_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_FILE_LAYER_H_
