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

// The file of the node lock in the node directory. Its lock can be taken
// only through a descriptor open for writing (POSIX) or by the one who
// made it and keeps it open unshared (Windows, where it is gone when
// closed): a user who may only read the node directory cannot take it.
inline constexpr std::string_view kNodeLockFileName = "HORAX.LCK";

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
  DosError Replace(const std::string& from, const std::string& to);
  // The identity of the file the name opens, a link followed.
  DosError Identify(const std::string& name, FileIdentity* identity);
  // POSIX: in $TMPDIR, or /tmp, an unnamed file where the file system has
  // them, a named one removed at once where it has not. Windows: in the
  // user's temporary directory (GetTempPath), deleted by Windows when its
  // handle is closed, however the process ends.
  DosError OpenTemporary(File* file);
  // POSIX: a write lock on kNodeLockFileName, which is made when missing,
  // openable only by those who may write the node directory. Windows:
  // kNodeLockFileName made or opened unshared, deleted when it is closed.
  // A lock left by a run that died is free: the system lets go of it with
  // the process.
  DosError TryLockNode();
  void UnlockNode();
  std::string ErrorText(DosError error) const;
  std::string ForeignNodeOwner() const;

 private:
  // Notes the system's error `err` of a call on `path` and returns its DOS
  // error number.
  DosError Failed(int err, const std::string& path);
  DosError Failed(int err) { return Failed(err, ""); }
  // POSIX: gives the lock file just made the node's owner and permissions.
  DosError MakeLockFileTheNodes(int fd);

  std::string base_dir_;
  // The lock file's descriptor or HANDLE while the lock is held.
  std::intptr_t lock_ = -1;
  // The last failure: the system's error (errno, or a Win32 error) and the
  // DOS error number it became.
  int last_system_error_ = 0;
  DosError last_error_ = kOk;
};

using NativeFileSystem = FileLayer<NativeFiles>;

}  // namespace horax

#endif  // HORAX_PLATFORM_NATIVE_FILE_SYSTEM_H_
