// The real file layer: POSIX calls, errno turned into DOS error numbers.
#include "platform/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/posix_dos_name.h"

namespace horax {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory itself, not a link to one.
bool IsRealDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a rename in `dir` durable. A file system that cannot flush a
// directory has nothing to flush.
DosError FlushDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, dir);
  DosError error = kOk;
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = kDiskFull;
    break;
  }
  close(fd);
  return error;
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
      // Never through a link: O_EXCL refuses one, O_NOFOLLOW says so too.
      return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

// The descriptor an open file holds.
int Fd(std::intptr_t id) { return static_cast<int>(id); }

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

NativeFiles::NativeFiles(std::string base_dir)
    : base_dir_(std::move(base_dir)) {}

NativeFiles::~NativeFiles() { UnlockNode(); }

DosError NativeFiles::Open(const std::string& name, OpenMode mode, File* file) {
  // A file that is only opened may be tried as written first; one that may
  // be created must find an existing entry of another letter case before.
  std::string path = name[0] == '/' ? name : base_dir_ + "/" + name;
  if (Creates(mode)) path = ResolveDosName(base_dir_, name);
  int flags = OpenFlags(mode) | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && !Creates(mode)) {
    std::string resolved = ResolveDosName(base_dir_, name);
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
  file->id = fd;
  return kOk;
}

DosError NativeFiles::Read(File file, char* buffer, std::size_t size,
                           std::size_t* count) {
  while (*count < size) {
    ssize_t n = read(Fd(file.id), buffer + *count, size - *count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, "");
    if (n == 0) break;
    *count += static_cast<std::size_t>(n);
  }
  return kOk;
}

DosError NativeFiles::Write(File file, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(Fd(file.id), data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EBADF ? kFileNotOpen : kDiskFull;
    if (n == 0) return kDiskFull;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return kOk;
}

DosError NativeFiles::Seek(File file, std::uint64_t offset) {
  if (lseek(Fd(file.id), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno, "");
  }
  return kOk;
}

DosError NativeFiles::Size(File file, std::uint64_t* size) {
  struct stat st;
  if (fstat(Fd(file.id), &st) != 0) return DosErrorFromErrno(errno, "");
  *size = static_cast<std::uint64_t>(st.st_size);
  return kOk;
}

DosError NativeFiles::Truncate(File file) {
  off_t here = lseek(Fd(file.id), 0, SEEK_CUR);
  if (here < 0 || ftruncate(Fd(file.id), here) != 0) {
    return DosErrorFromErrno(errno, "");
  }
  return kOk;
}

DosError NativeFiles::Flush(File file) {
  while (fsync(Fd(file.id)) != 0) {
    if (errno == EINTR) continue;
    // A device or pipe that keeps nothing has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return kOk;
    return errno == EBADF ? kFileNotOpen : kDiskFull;
  }
  return kOk;
}

DosError NativeFiles::Close(File file) {
  // The descriptor is gone whatever close() says; EINTR is no failure.
  if (close(Fd(file.id)) != 0 && errno != EINTR) return kDiskFull;
  return kOk;
}

DosError NativeFiles::Erase(const std::string& name) {
  std::string path = ResolveDosName(base_dir_, name);
  // A link goes itself, whatever it points to.
  if (IsRealDirectory(path)) return kAccessDenied;
  if (unlink(path.c_str()) != 0) return DosErrorFromErrno(errno, path);
  return kOk;
}

DosError NativeFiles::Rename(const std::string& from, const std::string& to) {
  std::string from_path = ResolveDosName(base_dir_, from);
  // A file of another letter case counts as the file `to`.
  std::string to_path = ResolveDosName(base_dir_, to);
  if (IsDirectory(from_path)) return kAccessDenied;
  int result = renameat2(AT_FDCWD, from_path.c_str(), AT_FDCWD, to_path.c_str(),
                         RENAME_NOREPLACE);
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
    if (err == EEXIST)
      return IsDirectory(to_path) ? kAccessDenied : kFileExists;
    return DosErrorFromErrno(err, err == ENOENT ? from_path : to_path);
  }
  return FlushDirectory(ParentOf(to_path));
}

DosError NativeFiles::OpenTemporary(File* file) {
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
  *file = File{fd};
  return kOk;
}

DosError NativeFiles::TryLockNode() {
  if (lock_ < 0) {
    lock_ = open(base_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0) return DosErrorFromErrno(errno, base_dir_);
  }
  while (flock(Fd(lock_), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kLockViolation : DosErrorFromErrno(errno, "");
  }
  return kOk;
}

void NativeFiles::UnlockNode() {
  if (lock_ < 0) return;
  close(Fd(lock_));  // releases the lock
  lock_ = -1;
}

}  // namespace horax
