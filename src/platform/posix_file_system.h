// The real file layer on a POSIX system.
#ifndef HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_
#define HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace horax {

// Maps errno after a failed call on `path` to a DOS error number.
DosError DosErrorFromErrno(int err, const std::string& path);

class PosixFileSystem final : public FileSystem {
 public:
  // Relative names lie below `base_dir`, which is also the node directory
  // that TryLockNode locks.
  explicit PosixFileSystem(std::string base_dir = ".");
  ~PosixFileSystem() override;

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
  // In $TMPDIR, or /tmp: an unnamed file where the file system has them, a
  // named one removed at once where it has not.
  DosError OpenTemporary(FileHandle* file) override;
  DosError TryLockNode() override;
  void UnlockNode() override;

 private:
  struct OpenFile {
    int fd = -1;
    bool writable = false;
    bool readable = false;
  };
  OpenFile* Find(FileHandle file);
  // Keeps the open descriptor in a free slot; its handle.
  FileHandle Keep(const OpenFile& entry);

  std::string base_dir_;
  std::vector<OpenFile> files_;
  int lock_fd_ = -1;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_
