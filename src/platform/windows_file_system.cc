// The real file layer on Windows: Win32 calls with the OEM code page, Win32
// errors turned into DOS error numbers.
#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/win32_error.h"

namespace horax {
namespace {

DosError LastError() { return DosErrorFromWin32(GetLastError()); }

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

struct Access {
  DWORD rights;
  DWORD disposition;
};

Access AccessFor(OpenMode mode) {
  constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
  switch (mode) {
    case OpenMode::kReadOnly:
      return {GENERIC_READ, OPEN_EXISTING};
    case OpenMode::kReadWrite:
      return {kReadWrite, OPEN_EXISTING};
    case OpenMode::kOpenOrCreate:
      return {kReadWrite, OPEN_ALWAYS};
    case OpenMode::kCreateNew:
      return {kReadWrite, CREATE_NEW};
    case OpenMode::kCreate:
      return {GENERIC_WRITE, CREATE_ALWAYS};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

// Reads and writes go in pieces that a DWORD count can hold.
constexpr std::size_t kMaxPiece = 1u << 30;

// The Win32 HANDLE held as a number.
HANDLE HandleOf(std::intptr_t id) { return reinterpret_cast<HANDLE>(id); }
std::intptr_t IdOf(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// The Win32 path of a normalized DOS name below `base_dir`.
std::string PathOf(const std::string& base_dir, const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (base_dir == ".") return path;
  // "\X" starts at the root of the current drive, "C:X" and "C:\X" name
  // their drive: neither lies below the node directory.
  bool absolute = path[0] == '\\' || (path.size() >= 2 && path[1] == ':');
  return absolute ? path : base_dir + "\\" + path;
}

}  // namespace

DosError NodeLockName(const std::string& dir, std::string* name) {
  name->clear();
  // Only the attributes are asked for, and everything is shared: the
  // directory stays free for every other program while it is looked at.
  HANDLE handle =
      CreateFileA(dir.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != 0;
  DosError error = known ? kOk : LastError();
  CloseHandle(handle);
  if (!known) return error;
  char text[64];
  std::snprintf(text, sizeof text, "Global\\HORAX-node-%08lX-%08lX%08lX",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  *name = text;
  return kOk;
}

NativeFiles::NativeFiles(std::string base_dir)
    : base_dir_(std::move(base_dir)) {
  SetFileApisToOEM();
}

NativeFiles::~NativeFiles() { UnlockNode(); }

DosError NativeFiles::Open(const std::string& name, OpenMode mode, File* file) {
  std::string path = PathOf(base_dir_, name);
  Access access = AccessFor(mode);
  // Other programs may read and write a file while HORAX has it open, as
  // they could under DOS; one that shuts others out makes HORAX's open fail.
  HANDLE handle = CreateFileA(
      path.c_str(), access.rights, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      access.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DosError error = LastError();
    // A directory is no file, whatever the mode: Windows says "access
    // denied" for most modes but "exists" for a create-new.
    return IsDirectory(path) ? kAccessDenied : error;
  }
  *file = File{IdOf(handle), GetFileType(handle) != FILE_TYPE_DISK};
  return kOk;
}

DosError NativeFiles::Read(File file, char* buffer, std::size_t size,
                           std::size_t* count) {
  while (*count < size) {
    DWORD piece = static_cast<DWORD>(std::min(size - *count, kMaxPiece));
    DWORD got = 0;
    if (!ReadFile(HandleOf(file.id), buffer + *count, piece, &got, nullptr)) {
      DWORD error = GetLastError();
      // A device or pipe at its end.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      return DosErrorFromWin32(error);
    }
    if (got == 0) break;
    *count += got;
  }
  return kOk;
}

DosError NativeFiles::Write(File file, std::string_view data) {
  while (!data.empty()) {
    DWORD piece = static_cast<DWORD>(std::min(data.size(), kMaxPiece));
    DWORD written = 0;
    if (!WriteFile(HandleOf(file.id), data.data(), piece, &written, nullptr)) {
      return LastError();
    }
    if (written == 0) return kDiskFull;
    data.remove_prefix(written);
  }
  return kOk;
}

// A device (NUL, CON) has no position and no size: it reads as empty, and
// seeking, cutting and flushing it do nothing, as on POSIX's /dev/null.

DosError NativeFiles::Seek(File file, std::uint64_t offset) {
  if (file.device) return kOk;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(HandleOf(file.id), to, nullptr, FILE_BEGIN)) {
    return LastError();
  }
  return kOk;
}

DosError NativeFiles::Size(File file, std::uint64_t* size) {
  if (file.device) return kOk;
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(HandleOf(file.id), &bytes)) return LastError();
  *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return kOk;
}

DosError NativeFiles::Truncate(File file) {
  if (file.device) return kOk;
  if (!SetEndOfFile(HandleOf(file.id))) return LastError();
  return kOk;
}

DosError NativeFiles::Flush(File file) {
  if (file.device) return kOk;
  if (!FlushFileBuffers(HandleOf(file.id))) return LastError();
  return kOk;
}

DosError NativeFiles::Close(File file) {
  if (!CloseHandle(HandleOf(file.id))) return LastError();
  return kOk;
}

DosError NativeFiles::Erase(const std::string& name) {
  std::string path = PathOf(base_dir_, name);
  if (IsDirectory(path)) return kAccessDenied;
  if (!DeleteFileA(path.c_str())) return LastError();
  return kOk;
}

DosError NativeFiles::Rename(const std::string& from, const std::string& to) {
  std::string from_path = PathOf(base_dir_, from);
  std::string to_path = PathOf(base_dir_, to);
  // Windows would move a whole directory; HORAX renames files only.
  if (IsDirectory(from_path) || IsDirectory(to_path)) return kAccessDenied;
  // Without MOVEFILE_REPLACE_EXISTING an existing `to` is never replaced:
  // ERROR_ALREADY_EXISTS, which the table makes kFileExists.
  if (!MoveFileExA(from_path.c_str(), to_path.c_str(),
                   MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  return kOk;
}

DosError NativeFiles::OpenTemporary(File* file) {
  char dir[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof dir, dir);
  if (length == 0) return LastError();
  if (length > MAX_PATH) return kPathNotFound;
  // GetTempFileName makes the file with a name of its own; from the open
  // below on, Windows removes it when the handle is closed, however the
  // process ends.
  char path[MAX_PATH + 1];
  if (GetTempFileNameA(dir, "hx", 0, path) == 0) return LastError();
  HANDLE handle = CreateFileA(
      path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DosError error = LastError();
    DeleteFileA(path);
    return error;
  }
  *file = File{IdOf(handle), false};
  return kOk;
}

DosError NativeFiles::TryLockNode() {
  if (lock_held_) return kOk;
  if (lock_ == -1) {
    std::string name;
    if (DosError error = NodeLockName(base_dir_, &name); error != kOk) {
      return error;
    }
    // No access list: a run started by a mailer that runs as a service and
    // a run started from a console, under another user, open the same mutex.
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    HANDLE mutex = CreateMutexA(&attributes, FALSE, name.c_str());
    if (mutex == nullptr) return LastError();
    lock_ = IdOf(mutex);
  }
  switch (WaitForSingleObject(HandleOf(lock_), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // the run that held it ended without letting go
      lock_held_ = true;
      return kOk;
    case WAIT_TIMEOUT:
      return kLockViolation;
    default:
      return LastError();
  }
}

void NativeFiles::UnlockNode() {
  if (lock_ == -1) return;
  if (lock_held_) ReleaseMutex(HandleOf(lock_));
  CloseHandle(HandleOf(lock_));
  lock_ = -1;
  lock_held_ = false;
}

}  // namespace horax
