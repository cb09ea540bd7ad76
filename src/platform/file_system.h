// The file layer: the only way HORAX touches files. The real one maps DOS
// names onto the host file system; tests replace it to make any operation fail.
#ifndef HORAX_PLATFORM_FILE_SYSTEM_H_
#define HORAX_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace horax {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Only the first 79 characters of a file name count, as on DOS.
inline constexpr std::size_t kMaxDosName = 79;

// A file is never written through a link: the modes that write refuse a
// name that is a symbolic link, and a file is only ever created new, where
// nothing stood under its name. A file written whole goes through
// WholeFileWriter (platform/whole_file.h), never by emptying it in place.
enum class OpenMode {
  kReadOnly,      // an existing file, only read
  kReadWrite,     // an existing file, changed in place
  kOpenOrCreate,  // read and write; created new when missing, never emptied
  kCreateNew,     // created only when missing; kFileExists otherwise
};

// What a name stands for on the disk, so that two names can be told to
// mean one file however they are spelt ("FREQ.LST", "./freq.lst", a path
// from the root, a link). An existing file is its volume and index; a
// missing one the directory it would lie in and its name there, upper-cased.
struct FileIdentity {
  bool exists = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::string missing_name;  // for a missing file: its name in the directory

  bool operator==(const FileIdentity&) const = default;
};

// Every operation returns kOk or the DOS error number of its failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Names are DOS names: "\" or "/" separate directories, letter case does
  // not matter, and only the first 79 characters count.
  [[nodiscard]] virtual DosError Open(std::string_view name, OpenMode mode,
                                      FileHandle* file) = 0;
  // Reads up to `size` bytes at the file position; `*count` below `size`
  // means the end of the file was reached.
  [[nodiscard]] virtual DosError Read(FileHandle file, char* buffer,
                                      std::size_t size, std::size_t* count) = 0;
  // Writes all of `data` at the file position, or fails (kDiskFull when short).
  [[nodiscard]] virtual DosError Write(FileHandle file,
                                       std::string_view data) = 0;
  [[nodiscard]] virtual DosError Seek(FileHandle file,
                                      std::uint64_t offset) = 0;
  [[nodiscard]] virtual DosError Size(FileHandle file, std::uint64_t* size) = 0;
  // Cuts the file at its current position.
  [[nodiscard]] virtual DosError Truncate(FileHandle file) = 0;
  [[nodiscard]] virtual DosError Close(FileHandle file) = 0;
  [[nodiscard]] virtual DosError Erase(std::string_view name) = 0;
  // Writes what the file holds through to the disk.
  [[nodiscard]] virtual DosError Flush(FileHandle file) = 0;
  // Gives the closed file `from` the name `to` in one step: whoever opens
  // `to` finds no file or the whole of `from`. Never replaces a file:
  // kFileExists when `to` exists. Both names lie in the same directory.
  // When it returns kOk, the new name is on the disk (the directory is
  // flushed), so that a power cut cannot take it back.
  [[nodiscard]] virtual DosError Rename(std::string_view from,
                                        std::string_view to) = 0;
  // Rename, but whatever stands under `to` is replaced in the same step: a
  // file, or a link itself, never what it points to. A directory under
  // `to` is kAccessDenied.
  [[nodiscard]] virtual DosError Replace(std::string_view from,
                                         std::string_view to) = 0;
  // What `name` stands for (FileIdentity); kPathNotFound when not even its
  // directory exists.
  [[nodiscard]] virtual DosError Identify(std::string_view name,
                                          FileIdentity* identity) = 0;

  // Opens a new, empty file for reading and writing that lies outside the
  // node directory and has no name by which another program could open it;
  // it disappears when it is closed or the process ends. It holds what a
  // program copied under the node lock and goes on reading after letting go
  // of the lock. A layer without such files says kAccessDenied.
  [[nodiscard]] virtual DosError OpenTemporary(FileHandle* file) {
    *file = kNoFile;
    return kAccessDenied;
  }

  // Takes the lock of the node directory without waiting: kLockViolation
  // while another run holds it. Only a user who may write the node
  // directory can take it: another one gets kAccessDenied and can neither
  // hold it nor keep anybody waiting. Released by UnlockNode and, whatever
  // happens, when the process ends.
  [[nodiscard]] virtual DosError TryLockNode() = 0;
  virtual void UnlockNode() = 0;

  // The system's own words for `error` as the last failed operation met it
  // ("No such file or directory", "Permission denied"), for the messages of
  // the tools; words for the DOS error number where the system said none.
  virtual std::string ErrorText(DosError error) const;

  // The user the node directory belongs to when this program runs as the
  // system's administrator (root) in the directory of another user: files
  // it made there would be root's, which the node's own runs could not
  // change. Empty otherwise, and where the system has no such user.
  virtual std::string ForeignNodeOwner() const { return {}; }
};

// Reads exactly `size` bytes at the file position; a short read is
// kReadPastEnd.
[[nodiscard]] inline DosError ReadExactly(FileSystem& files, FileHandle file,
                                          void* out, std::size_t size) {
  std::size_t count = 0;
  DosError error = files.Read(file, static_cast<char*>(out), size, &count);
  if (error == kOk && count < size) error = kReadPastEnd;
  return error;
}

// Closes its file when it goes out of scope, for the paths that leave early;
// a close whose outcome matters goes through Close().
class ScopedFile {
 public:
  explicit ScopedFile(FileSystem& files, FileHandle file = kNoFile)
      : files_(files), file_(file) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() {
    if (file_ != kNoFile) IgnoreError(files_.Close(file_));
  }

  FileHandle get() const { return file_; }
  FileHandle* out() { return &file_; }
  // Hands the open file over to the caller, who closes it from then on.
  FileHandle Release() {
    FileHandle file = file_;
    file_ = kNoFile;
    return file;
  }
  [[nodiscard]] DosError Close() {
    FileHandle file = file_;
    file_ = kNoFile;
    return file == kNoFile ? kOk : files_.Close(file);
  }

 private:
  FileSystem& files_;
  FileHandle file_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_FILE_SYSTEM_H_
