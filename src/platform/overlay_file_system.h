// A file layer over another one that keeps every change in memory: a dry
// run works on the node's real files and leaves them as they are.
#ifndef HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_
#define HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_layer.h"
#include "platform/file_system.h"
#include "platform/memory_file.h"

namespace horax {

// The store of OverlayFileSystem. Reads pass through to the base until a
// file is written, created, truncated, erased or renamed; from then on that
// file lives in memory. The base is only ever opened read-only, so nothing
// reaches it. Whether an open that creates would fail (a missing directory,
// a directory where the file should be) is learnt from a read-only open of
// the base. Handles open on one file share it, as on the disk: each sees
// what the others write, and a file erased or renamed while open stays
// theirs. The node lock is not taken: TryLockNode succeeds and holds
// nothing. Flush does nothing.
class OverlayFiles {
 public:
  explicit OverlayFiles(FileSystem& base) : base_(base) {}
  OverlayFiles(const OverlayFiles&) = delete;
  OverlayFiles& operator=(const OverlayFiles&) = delete;

  // A file that lives in memory, as it stands now.
  struct ChangedFile {
    std::string name;      // as first changed, normalized as DOS reads it
    bool existed = false;  // in the base, before the first change
    bool exists = false;   // in the overlay: false once erased or renamed
    std::string content;
  };
  // The files changed so far, in the order of their first change.
  std::vector<ChangedFile> ChangedFiles() const;

 protected:
  // A file of the base, read through until its first change, and in memory
  // from then on.
  struct Content {
    bool in_memory = false;
    MemoryFile memory;
  };
  struct File {
    std::string key;
    std::string name;  // as opened, to read the base file whole
    std::shared_ptr<Content> content;
    std::uint64_t pos = 0;
    FileHandle base = kNoFile;  // the base file, while it is read through
  };
  DosError Open(const std::string& name, OpenMode mode, File* file);
  DosError Read(File& file, char* buffer, std::size_t size, std::size_t* count);
  DosError Write(File& file, std::string_view data);
  DosError Seek(File& file, std::uint64_t offset);
  DosError Size(File& file, std::uint64_t* size);
  DosError Truncate(File& file);
  DosError Flush(File&) { return kOk; }
  DosError Close(File& file);
  DosError Erase(const std::string& name);
  DosError Rename(const std::string& from, const std::string& to);
  DosError Replace(const std::string& from, const std::string& to);
  // What the base says of the name: a file the overlay made is missing
  // there.
  DosError Identify(const std::string& name, FileIdentity* identity) {
    return base_.Identify(name, identity);
  }
  std::string ErrorText(DosError error) const { return base_.ErrorText(error); }
  // A file in memory only, of no name, gone when closed.
  DosError OpenTemporary(File* file);
  DosError TryLockNode() { return kOk; }
  void UnlockNode() {}

 private:
  // A name changed in the overlay; no content once its file is gone.
  struct Change {
    std::string name;
    bool existed = false;
    std::shared_ptr<Content> content;
  };

  // The change of `key`, null while the base's file stands as it is.
  Change* ChangeOf(const std::string& key);
  // Records the first change of `key`, remembered in the order of first
  // changes; the handles reading the base file through go along with it.
  Change& AddChange(const std::string& key, const std::string& name,
                    bool existed);
  // Brings the file's content into memory unless it is there already.
  DosError Materialize(File& file);
  // The error of opening `name` read-only in the base; kOk when it exists.
  DosError ProbeBase(const std::string& name);
  // Rename and Replace: the file `from` takes the name `to`, where
  // whatever stood under `to` was removed (`replace`) or nothing stood.
  DosError Move(const std::string& from, const std::string& to, bool replace);

  FileSystem& base_;
  std::map<std::string, Change> changes_;
  std::vector<std::string> order_;
  // The base files that handles read through, by key, until they change.
  std::map<std::string, std::shared_ptr<Content>> unchanged_;
};

using OverlayFileSystem = FileLayer<OverlayFiles>;

}  // namespace horax

#endif  // HORAX_PLATFORM_OVERLAY_FILE_SYSTEM_H_
