// A file layer over another one that keeps every change in memory: a dry
// run works on the node's real files and leaves them as they are.
#ifndef HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_
#define HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace horax {

// Reads pass through to the base until a file is written, created,
// truncated, erased or renamed; from then on that file lives in memory. The
// base is only ever opened read-only, so nothing reaches it. Whether an open
// that creates would fail (a missing directory, a directory where the file
// should be) is learnt from a read-only open of the base. The node lock is
// not taken: TryLockNode succeeds and holds nothing. Flush does nothing.
class OverlayFileSystem final : public FileSystem {
 public:
  explicit OverlayFileSystem(FileSystem& base);
  ~OverlayFileSystem() override;
  OverlayFileSystem(const OverlayFileSystem&) = delete;
  OverlayFileSystem& operator=(const OverlayFileSystem&) = delete;

  // A file that lives in memory, as it stands now.
  struct ChangedFile {
    std::string name;      // as first changed, normalized as DOS reads it
    bool existed = false;  // in the base, before the first change
    bool exists = false;   // in the overlay: false once erased or renamed
    std::string content;
  };
  // The files changed so far, in the order of their first change.
  std::vector<ChangedFile> ChangedFiles() const;

  DosError Open(std::string_view name, OpenMode mode,
                FileHandle* file) override;
  DosError Read(FileHandle file, char* buffer, std::size_t size,
                std::size_t* count) override;
  DosError Write(FileHandle file, std::string_view data) override;
  DosError Seek(FileHandle file, std::uint64_t offset) override;
  DosError Size(FileHandle file, std::uint64_t* size) override;
  DosError Truncate(FileHandle file) override;
  DosError Close(FileHandle file) override;
  DosError Erase(std::string_view name) override;
  DosError Flush(FileHandle file) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError TryLockNode() override { return kOk; }
  void UnlockNode() override {}

 private:
  struct Entry {
    std::string name;
    bool existed = false;
    bool exists = false;
    std::string data;
  };
  struct Handle {
    std::string key;
    std::string name;  // as opened, to read the base file whole
    std::uint64_t pos = 0;
    bool readable = false;
    bool writable = false;
    bool open = false;
    FileHandle base = kNoFile;  // the base file while it is not in memory
  };

  Handle* Find(FileHandle file);
  Entry* EntryOf(const std::string& key);
  // A new entry for `key`, remembered in the order of first changes.
  Entry& AddEntry(const std::string& key, std::string_view name, bool existed);
  // Brings the handle's file into memory unless it is there already.
  DosError Materialize(Handle& handle);
  // The error of opening `name` read-only in the base; kOk when it exists.
  DosError ProbeBase(std::string_view name);
  FileHandle AddHandle(const Handle& handle);

  FileSystem& base_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;
  std::vector<Handle> handles_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_
