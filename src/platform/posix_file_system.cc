// The real file layer: POSIX calls, errno turned into DOS error numbers.
#include "platform/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_name.h"
#include "platform/posix_dos_name.h"

namespace horax {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnly:
      return O_RDONLY;
    case OpenMode::kReadWrite:
      return O_RDWR;
    case OpenMode::kOpenOrCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::kCreateNew:
      return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

bool Creates(OpenMode mode) {
  return mode == OpenMode::kOpenOrCreate || mode == OpenMode::kCreateNew ||
         mode == OpenMode::kCreate;
}

}  // namespace

DosError DosErrorFromErrno(int err, const std::string& path) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      // POSIX says ENOENT for a missing file and a missing directory alike.
      return IsDirectory(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EBADF:
      return kFileNotOpen;
    default:
      // EACCES, EISDIR, EPERM, EROFS, ETXTBSY and whatever else the host
      // refuses: access denied.
      return kAccessDenied;
  }
}

PosixFileSystem::PosixFileSystem(std::string base_dir)
    : base_dir_(std::move(base_dir)) {}

PosixFileSystem::~PosixFileSystem() {
  for (OpenFile& f : files_) {
    if (f.fd >= 0) close(f.fd);
  }
  UnlockNode();
}

PosixFileSystem::OpenFile* PosixFileSystem::Find(FileHandle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= files_.size() ||
      files_[file].fd < 0) {
    return nullptr;
  }
  return &files_[file];
}

DosError PosixFileSystem::Open(std::string_view name, OpenMode mode,
                               FileHandle* file) {
  *file = kNoFile;
  std::string normalized = NormalizeDosName(name);
  if (normalized.empty()) return kFileNotFound;
  // A file that is only opened may be tried as written first; one that may
  // be created must find an existing entry of another letter case before.
  std::string path = base_dir_ + "/" + normalized;
  if (normalized[0] == '/') path = normalized;
  if (Creates(mode)) path = ResolveDosName(base_dir_, normalized);
  int flags = OpenFlags(mode) | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && !Creates(mode)) {
    std::string resolved = ResolveDosName(base_dir_, normalized);
    if (resolved != path) {
      path = resolved;
      fd = open(path.c_str(), flags, 0666);
    }
  }
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return IsDirectory(path) ? kAccessDenied : kFileExists;
    return DosErrorFromErrno(err, path);
  }
  // A directory opens for reading on POSIX, but it is no file; every other
  // mode is refused for a directory by open() itself.
  if (mode == OpenMode::kReadOnly) {
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      close(fd);
      return kAccessDenied;
    }
  }
  *file = Keep({fd, mode != OpenMode::kReadOnly, mode != OpenMode::kCreate});
  return kOk;
}

FileHandle PosixFileSystem::Keep(const OpenFile& entry) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].fd < 0) {
      files_[i] = entry;
      return static_cast<FileHandle>(i);
    }
  }
  files_.push_back(entry);
  return static_cast<FileHandle>(files_.size() - 1);
}

DosError PosixFileSystem::OpenTemporary(FileHandle* file) {
  *file = kNoFile;
  const char* tmp = getenv("TMPDIR");
  std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a named one, whose name goes at once.
    std::string path = dir + "/horax-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
  }
  if (fd < 0) return DosErrorFromErrno(errno, dir + "/");
  *file = Keep({fd, true, true});
  return kOk;
}

DosError PosixFileSystem::Read(FileHandle file, char* buffer, std::size_t size,
                               std::size_t* count) {
  *count = 0;
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  if (!f->readable) return kNotOpenForInput;
  while (*count < size) {
    ssize_t n = read(f->fd, buffer + *count, size - *count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, "");
    if (n == 0) break;
    *count += static_cast<std::size_t>(n);
  }
  return kOk;
}

DosError PosixFileSystem::Write(FileHandle file, std::string_view data) {
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  if (!f->writable) return kNotOpenForOutput;
  while (!data.empty()) {
    ssize_t n = write(f->fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EBADF ? kFileNotOpen : kDiskFull;
    if (n == 0) return kDiskFull;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return kOk;
}

DosError PosixFileSystem::Seek(FileHandle file, std::uint64_t offset) {
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  if (lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno, "");
  }
  return kOk;
}

DosError PosixFileSystem::Size(FileHandle file, std::uint64_t* size) {
  *size = 0;
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return DosErrorFromErrno(errno, "");
  *size = static_cast<std::uint64_t>(st.st_size);
  return kOk;
}

DosError PosixFileSystem::Truncate(FileHandle file) {
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  if (!f->writable) return kNotOpenForOutput;
  off_t here = lseek(f->fd, 0, SEEK_CUR);
  if (here < 0 || ftruncate(f->fd, here) != 0) {
    return DosErrorFromErrno(errno, "");
  }
  return kOk;
}

DosError PosixFileSystem::Close(FileHandle file) {
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  int fd = f->fd;
  f->fd = -1;
  // The descriptor is gone whatever close() says; EINTR is no failure.
  if (close(fd) != 0 && errno != EINTR) return kDiskFull;
  return kOk;
}

DosError PosixFileSystem::Erase(std::string_view name) {
  std::string normalized = NormalizeDosName(name);
  if (normalized.empty()) return kFileNotFound;
  std::string path = ResolveDosName(base_dir_, normalized);
  if (IsDirectory(path)) return kAccessDenied;
  if (unlink(path.c_str()) != 0) return DosErrorFromErrno(errno, path);
  return kOk;
}

DosError PosixFileSystem::Flush(FileHandle file) {
  OpenFile* f = Find(file);
  if (f == nullptr) return kFileNotOpen;
  while (fsync(f->fd) != 0) {
    if (errno == EINTR) continue;
    // A device or pipe that keeps nothing has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return kOk;
    return errno == EBADF ? kFileNotOpen : kDiskFull;
  }
  return kOk;
}

DosError PosixFileSystem::Rename(std::string_view from, std::string_view to) {
  std::string from_name = NormalizeDosName(from);
  std::string to_name = NormalizeDosName(to);
  if (from_name.empty() || to_name.empty()) return kFileNotFound;
  std::string from_path = ResolveDosName(base_dir_, from_name);
  // A file of another letter case counts as the file `to`.
  std::string to_path = ResolveDosName(base_dir_, to_name);
  if (IsDirectory(from_path)) return kAccessDenied;
  int result = renameat2(AT_FDCWD, from_path.c_str(), AT_FDCWD,
                         to_path.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the flag: a hard link refuses an existing name
    // in the same way, and where even links are refused, the name is
    // looked at first (the node lock keeps other runs away meanwhile).
    result = link(from_path.c_str(), to_path.c_str());
    if (result == 0) {
      unlink(from_path.c_str());
    } else if (errno != EEXIST && errno != ENOENT && errno != ENOTDIR) {
      struct stat st;
      if (lstat(to_path.c_str(), &st) == 0) return kFileExists;
      result = rename(from_path.c_str(), to_path.c_str());
    }
  }
  if (result != 0) {
    int err = errno;
    if (err == EEXIST) return IsDirectory(to_path) ? kAccessDenied : kFileExists;
    return DosErrorFromErrno(err, err == ENOENT ? from_path : to_path);
  }
  return kOk;
}

DosError PosixFileSystem::TryLockNode() {
  if (lock_fd_ < 0) {
    lock_fd_ = open(base_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd_ < 0) return DosErrorFromErrno(errno, base_dir_);
  }
  while (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kLockViolation : DosErrorFromErrno(errno, "");
  }
  return kOk;
}

void PosixFileSystem::UnlockNode() {
  if (lock_fd_ < 0) return;
  close(lock_fd_);  // releases the lock
  lock_fd_ = -1;
}

}  // namespace horax
