// The real file layer on Windows.
#ifndef HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace horax {

// The name of the named mutex that is the node lock of the directory `dir`,
// in the global namespace so that runs in every session (a mailer running as
// a service, a console) meet on it. It is made from the directory's identity
// on its volume, not from how the path is spelt: a drive letter or a network
// path, a short or a long name, any letter case all give the same lock.
// Fails when the directory cannot be opened.
DosError NodeLockName(const std::string& dir, std::string* name);

class WindowsFileSystem final : public FileSystem {
 public:
  // Relative names lie below `base_dir`, which is also the node directory
  // that TryLockNode locks. Names are handed to Windows in the OEM code page,
  // the one of the DOS programs whose configuration files HORAX reads: the
  // constructor switches the process's file functions over to it.
  explicit WindowsFileSystem(std::string base_dir = ".");
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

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
  // In the user's temporary directory (GetTempPath), deleted by Windows
  // when its handle is closed.
  DosError OpenTemporary(FileHandle* file) override;
  // Owns the node lock's mutex; a mutex left by a run that died counts as
  // free. The mutex belongs to the thread that took it.
  DosError TryLockNode() override;
  void UnlockNode() override;

 private:
  struct OpenFile {
    void* handle = nullptr;  // a Win32 HANDLE; null when the slot is free
    bool readable = false;
    bool writable = false;
    bool disk = false;  // a disk file, not a device such as NUL
  };
  OpenFile* Find(FileHandle file);
  // Keeps the open handle in a free slot; its handle.
  FileHandle Keep(const OpenFile& entry);
  // The Win32 path of a DOS name; empty for a name of blanks only.
  std::string PathOf(std::string_view name) const;

  std::string base_dir_;
  std::vector<OpenFile> files_;
  void* lock_ = nullptr;  // the node lock's mutex, once made
  bool lock_held_ = false;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
