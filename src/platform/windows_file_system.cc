// The real file layer on Windows: Win32 calls with the OEM code page, Win32
// errors turned into DOS error numbers.
#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/win32_error.h"

namespace horax {
namespace {

int LastSystemError() { return static_cast<int>(GetLastError()); }

bool IsReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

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
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

// How often an open-or-create looks again when the file it did not find
// came into being, or the one it found went, in between.
constexpr int kOpenOrCreateTries = 8;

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

NativeFiles::NativeFiles(std::string base_dir)
    : base_dir_(std::move(base_dir)) {
  SetFileApisToOEM();
}

NativeFiles::~NativeFiles() { UnlockNode(); }

DosError NativeFiles::Failed(int err, const std::string&) {
  last_system_error_ = err;
  last_error_ = DosErrorFromWin32(static_cast<std::uint32_t>(err));
  return last_error_;
}

std::string NativeFiles::ErrorText(DosError error) const {
  if (error == last_error_ && last_system_error_ != 0) {
    char text[512];
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(last_system_error_), 0, text, sizeof text, nullptr);
    // Without its line end and full stop, as POSIX words come.
    while (length > 0 &&
           (text[length - 1] == '\r' || text[length - 1] == '\n' ||
            text[length - 1] == '.' || text[length - 1] == ' ')) {
      --length;
    }
    if (length > 0) return std::string(text, length);
  }
  return std::string(DosErrorWords(error));
}

DosError NativeFiles::Open(const std::string& name, OpenMode mode, File* file) {
  std::string path = PathOf(base_dir_, name);
  Access access = AccessFor(mode);
  // A file is written only where it is itself: a link (a reparse point) is
  // opened as itself, never followed, and refused.
  const DWORD flags =
      mode == OpenMode::kReadOnly
          ? FILE_ATTRIBUTE_NORMAL
          : FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  auto create = [&](DWORD disposition) {
    // Other programs may read and write a file while HORAX has it open, as
    // they could under DOS; one that shuts others out makes HORAX's open
    // fail.
    return CreateFileA(path.c_str(), access.rights,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       flags, nullptr);
  };
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (mode == OpenMode::kOpenOrCreate) {
    // Opened when there, else made new: never anything made over.
    for (int i = 0; i < kOpenOrCreateTries; ++i) {
      handle = create(OPEN_EXISTING);
      if (handle != INVALID_HANDLE_VALUE) break;
      if (GetLastError() != ERROR_FILE_NOT_FOUND) break;
      handle = create(CREATE_NEW);
      if (handle != INVALID_HANDLE_VALUE) break;
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
  } else {
    handle = create(access.disposition);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    Failed(LastSystemError());
    // A directory is no file, whatever the mode: Windows says "access
    // denied" for most modes but "exists" for a create-new.
    if (IsDirectory(path)) last_error_ = kAccessDenied;
    return last_error_;
  }
  if (mode != OpenMode::kReadOnly && IsReparsePoint(handle)) {
    CloseHandle(handle);
    return Failed(ERROR_ACCESS_DENIED);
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
      return Failed(static_cast<int>(error));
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
      return Failed(LastSystemError());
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
    return Failed(LastSystemError());
  }
  return kOk;
}

DosError NativeFiles::Size(File file, std::uint64_t* size) {
  if (file.device) return kOk;
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(HandleOf(file.id), &bytes))
    return Failed(LastSystemError());
  *size = static_cast<std::uint64_t>(bytes.QuadPart);
  return kOk;
}

DosError NativeFiles::Truncate(File file) {
  if (file.device) return kOk;
  if (!SetEndOfFile(HandleOf(file.id))) return Failed(LastSystemError());
  return kOk;
}

DosError NativeFiles::Flush(File file) {
  if (file.device) return kOk;
  if (!FlushFileBuffers(HandleOf(file.id))) return Failed(LastSystemError());
  return kOk;
}

DosError NativeFiles::Close(File file) {
  if (!CloseHandle(HandleOf(file.id))) return Failed(LastSystemError());
  return kOk;
}

DosError NativeFiles::Erase(const std::string& name) {
  std::string path = PathOf(base_dir_, name);
  if (IsDirectory(path)) return Failed(ERROR_ACCESS_DENIED);
  if (!DeleteFileA(path.c_str())) return Failed(LastSystemError());
  return kOk;
}

DosError NativeFiles::Rename(const std::string& from, const std::string& to) {
  std::string from_path = PathOf(base_dir_, from);
  std::string to_path = PathOf(base_dir_, to);
  // Windows would move a whole directory; HORAX renames files only.
  if (IsDirectory(from_path) || IsDirectory(to_path)) {
    return Failed(ERROR_ACCESS_DENIED);
  }
  // Without MOVEFILE_REPLACE_EXISTING an existing `to` is never replaced:
  // ERROR_ALREADY_EXISTS, which the table makes kFileExists.
  if (!MoveFileExA(from_path.c_str(), to_path.c_str(),
                   MOVEFILE_WRITE_THROUGH)) {
    return Failed(LastSystemError());
  }
  return kOk;
}

DosError NativeFiles::Replace(const std::string& from, const std::string& to) {
  std::string from_path = PathOf(base_dir_, from);
  std::string to_path = PathOf(base_dir_, to);
  if (IsDirectory(from_path) || IsDirectory(to_path)) {
    return Failed(ERROR_ACCESS_DENIED);
  }
  // A link under `to` is replaced itself.
  if (!MoveFileExA(from_path.c_str(), to_path.c_str(),
                   MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING)) {
    return Failed(LastSystemError());
  }
  return kOk;
}

DosError NativeFiles::Identify(const std::string& name,
                               FileIdentity* identity) {
  std::string path = PathOf(base_dir_, name);
  // Only the attributes are asked for, and everything is shared: the file
  // stays free for every other program while it is looked at.
  auto identify = [&](const std::string& what, bool exists) {
    HANDLE handle = CreateFileA(
        what.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    identity->exists = exists;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index =
        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
  };
  if (identify(path, true)) return kOk;
  DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) {
    return Failed(static_cast<int>(error));
  }
  // Missing: the directory it would lie in, and its name there.
  std::size_t slash = path.find_last_of("\\/:");
  std::string dir = slash == std::string::npos ? "."
                    : path[slash] == ':'       ? path.substr(0, slash + 1) + "."
                    : slash == 0               ? std::string("\\")
                                               : path.substr(0, slash);
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!identify(dir, false)) return Failed(ERROR_PATH_NOT_FOUND);
  for (char& c : leaf) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  identity->missing_name = leaf;
  return kOk;
}

DosError NativeFiles::OpenTemporary(File* file) {
  char dir[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof dir, dir);
  if (length == 0) return Failed(LastSystemError());
  if (length > MAX_PATH) return kPathNotFound;
  // GetTempFileName makes the file with a name of its own; from the open
  // below on, Windows removes it when the handle is closed, however the
  // process ends.
  char path[MAX_PATH + 1];
  if (GetTempFileNameA(dir, "hx", 0, path) == 0)
    return Failed(LastSystemError());
  HANDLE handle = CreateFileA(
      path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DosError error = Failed(LastSystemError());
    DeleteFileA(path);
    return error;
  }
  *file = File{IdOf(handle), false};
  return kOk;
}

DosError NativeFiles::TryLockNode() {
  if (lock_ != -1) return kOk;
  const std::string path = PathOf(base_dir_, std::string(kNodeLockFileName));
  // Made or opened unshared, for writing: while a run has it open nobody
  // else can open it, and a user who may not write the node directory can
  // neither make it nor open it for writing. Windows deletes it when the
  // handle is closed, however the process ends.
  HANDLE handle = CreateFileA(
      path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return kLockViolation;
    // A lock file another run has just closed is being deleted.
    if (error == ERROR_ACCESS_DENIED &&
        GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return kLockViolation;
    }
    return Failed(static_cast<int>(error));
  }
  lock_ = IdOf(handle);
  return kOk;
}

void NativeFiles::UnlockNode() {
  if (lock_ == -1) return;
  CloseHandle(HandleOf(lock_));  // deletes the lock file
  lock_ = -1;
}

std::string NativeFiles::ForeignNodeOwner() const { return {}; }

}  // namespace horax
