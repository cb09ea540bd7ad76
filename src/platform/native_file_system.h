// The real file layer: the files of the system HORAX runs on. One
// declaration for POSIX and Windows; posix_file_system.cc or
// windows_file_system.cc is built.
#ifndef HORAX_PLATFORM_NATIVE_FILE_SYSTEM_H_
#define HORAX_PLATFORM_NATIVE_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_layer.h"
#include "platform/file_system.h"

namespace horax {

// The host's files below the node directory, the store of NativeFileSystem.
class NativeFiles {
 public:
  // Relative names lie below `base_dir`, which is also the node directory
  // that TryLockNode locks. On Windows names go to the system in the OEM
  // code page, the one of the DOS programs whose configuration files HORAX
  // reads: the constructor switches the process's file functions over to it.
  explicit NativeFiles(std::string base_dir = ".");
  ~NativeFiles();
  NativeFiles(const NativeFiles&) = delete;
  NativeFiles& operator=(const NativeFiles&) = delete;

 protected:
  // An open file of the system: a POSIX descriptor or a Win32 HANDLE.
  struct File {
    std::intptr_t id = -1;
    bool device = false;  // Windows: NUL or CON, without position or size
  };
  DosError Open(const std::string& name, OpenMode mode, File* file);
  DosError Read(File file, char* buffer, std::size_t size, std::size_t* count);
  DosError Write(File file, std::string_view data);
  DosError Seek(File file, std::uint64_t offset);
  DosError Size(File file, std::uint64_t* size);
  DosError Truncate(File file);
  DosError Flush(File file);
  DosError Close(File file);
  DosError Erase(const std::string& name);
  DosError Rename(const std::string& from, const std::string& to);
  // POSIX: in $TMPDIR, or /tmp, an unnamed file where the file system has
  // them, a named one removed at once where it has not. Windows: in the
  // user's temporary directory (GetTempPath), deleted by Windows when its
  // handle is closed, however the process ends.
  DosError OpenTemporary(File* file);
  // Windows: the lock is a mutex, owned by the thread that took it; one
  // left by a run that died counts as free.
  DosError TryLockNode();
  void UnlockNode();

 private:
  std::string base_dir_;
  // POSIX: the node directory, open while it is locked. Windows: the node
  // lock's mutex, once made.
  std::intptr_t lock_ = -1;
  bool lock_held_ = false;  // Windows: the mutex is owned
};

using NativeFileSystem = FileLayer<NativeFiles>;

}  // namespace horax

#endif  // HORAX_PLATFORM_NATIVE_FILE_SYSTEM_H_
