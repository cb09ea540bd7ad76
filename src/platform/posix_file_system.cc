// The real file layer: POSIX calls, errno turned into DOS error numbers.
#include "platform/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

// A file is written only where it is itself: never through a link
// (O_NOFOLLOW), and created only where nothing stood (O_EXCL).
constexpr int kWriteExisting = O_RDWR | O_NOFOLLOW;
constexpr int kCreateNewFile = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;

// How often an open-or-create looks again when the file it did not find
// came into being, or the one it found went, in between.
constexpr int kOpenOrCreateTries = 8;

// The descriptor an open file holds.
int Fd(std::intptr_t id) { return static_cast<int>(id); }

bool Creates(OpenMode mode) {
  return mode == OpenMode::kOpenOrCreate || mode == OpenMode::kCreateNew;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int OpenPath(const std::string& path, OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnly:
      return open(path.c_str(), O_RDONLY | O_CLOEXEC);
    case OpenMode::kReadWrite:
      return open(path.c_str(), kWriteExisting | O_CLOEXEC);
    case OpenMode::kCreateNew:
      return open(path.c_str(), kCreateNewFile | O_CLOEXEC, 0666);
    case OpenMode::kOpenOrCreate:
      break;
  }
  for (int i = 0; i < kOpenOrCreateTries; ++i) {
    int fd = open(path.c_str(), kWriteExisting | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path.c_str(), kCreateNewFile | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The user who owns `uid`, by name from the password file; the number
// where it has none. (Read here rather than with getpwuid, which a static
// program cannot use without the system's shared libraries.)
std::string UserName(uid_t uid) {
  const std::string number = std::to_string(uid);
  std::FILE* passwd = std::fopen("/etc/passwd", "re");
  if (passwd == nullptr) return number;
  std::string name = number;
  char line[1024];
  while (std::fgets(line, sizeof line, passwd) != nullptr) {
    // name:password:uid:...
    char* first = std::strchr(line, ':');
    char* second = first ? std::strchr(first + 1, ':') : nullptr;
    char* third = second ? std::strchr(second + 1, ':') : nullptr;
    if (third == nullptr) continue;
    if (std::string(second + 1, third) == number) {
      name.assign(line, first);
      break;
    }
  }
  std::fclose(passwd);
  return name;
}

}  // namespace

// Whoever can open the lock file can lock it, for reading too, which keeps
// a writer out as well: so only those who may write the node directory may
// open it. It gets the directory's write permissions, for its owner, its
// group and the others, whatever the umask says; and made by root in the
// node of another user, that user and group, or the node's own runs could
// not open it.
DosError NativeFiles::MakeLockFileTheNodes(int fd) {
  struct stat dir;
  if (stat(base_dir_.c_str(), &dir) != 0) return Failed(errno, base_dir_);
  mode_t mode = S_IRUSR | S_IWUSR;
  if (dir.st_mode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
  if (dir.st_mode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
  if (geteuid() == 0 && dir.st_uid != 0) {
    if (fchown(fd, dir.st_uid, dir.st_gid) != 0) return Failed(errno);
  } else if ((dir.st_mode & S_IWGRP) &&
             fchown(fd, static_cast<uid_t>(-1), dir.st_gid) != 0) {
    // The directory's group writes it, and the file goes to that group
    // where its maker may give it; a maker outside the group keeps it.
  }
  if (fchmod(fd, mode) != 0) return Failed(errno);
  return kOk;
}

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

DosError NativeFiles::Failed(int err, const std::string& path) {
  last_system_error_ = err;
  last_error_ = DosErrorFromErrno(err, path);
  return last_error_;
}

std::string NativeFiles::ErrorText(DosError error) const {
  if (error == last_error_ && last_system_error_ != 0) {
    return std::strerror(last_system_error_);
  }
  return std::string(DosErrorWords(error));
}

DosError NativeFiles::Open(const std::string& name, OpenMode mode, File* file) {
  // A file that is only opened may be tried as written first; one that may
  // be created must find an existing entry of another letter case before.
  std::string path = name[0] == '/' ? name : base_dir_ + "/" + name;
  if (Creates(mode)) path = ResolveDosName(base_dir_, name);
  int fd = OpenPath(path, mode);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && !Creates(mode)) {
    std::string resolved = ResolveDosName(base_dir_, name);
    if (resolved != path) {
      path = resolved;
      fd = OpenPath(path, mode);
    }
  }
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) {
      last_system_error_ = err;
      last_error_ = IsDirectory(path) ? kAccessDenied : kFileExists;
      return last_error_;
    }
    // A link where a file is to be written: refused, as a file of another's.
    if (err == ELOOP && mode != OpenMode::kReadOnly && IsLink(path)) {
      last_system_error_ = err;
      last_error_ = kAccessDenied;
      return last_error_;
    }
    return Failed(err, path);
  }
  // A directory opens for reading on POSIX, but it is no file; every other
  // mode is refused for a directory by open() itself.
  if (mode == OpenMode::kReadOnly) {
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      close(fd);
      return Failed(EISDIR, path);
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
    if (n < 0) return Failed(errno);
    if (n == 0) break;
    *count += static_cast<std::size_t>(n);
  }
  return kOk;
}

DosError NativeFiles::Write(File file, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(Fd(file.id), data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EBADF) return Failed(errno);
    if (n < 0) {
      last_system_error_ = errno;
      last_error_ = kDiskFull;
      return kDiskFull;
    }
    if (n == 0) return Failed(ENOSPC);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return kOk;
}

DosError NativeFiles::Seek(File file, std::uint64_t offset) {
  if (lseek(Fd(file.id), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return Failed(errno);
  }
  return kOk;
}

DosError NativeFiles::Size(File file, std::uint64_t* size) {
  struct stat st;
  if (fstat(Fd(file.id), &st) != 0) return Failed(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return kOk;
}

DosError NativeFiles::Truncate(File file) {
  off_t here = lseek(Fd(file.id), 0, SEEK_CUR);
  if (here < 0 || ftruncate(Fd(file.id), here) != 0) return Failed(errno);
  return kOk;
}

DosError NativeFiles::Flush(File file) {
  while (fsync(Fd(file.id)) != 0) {
    if (errno == EINTR) continue;
    // A device or pipe that keeps nothing has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return kOk;
    if (errno == EBADF) return Failed(errno);
    last_system_error_ = errno;
    last_error_ = kDiskFull;
    return kDiskFull;
  }
  return kOk;
}

DosError NativeFiles::Close(File file) {
  // The descriptor is gone whatever close() says; EINTR is no failure.
  if (close(Fd(file.id)) != 0 && errno != EINTR) {
    last_system_error_ = errno;
    last_error_ = kDiskFull;
    return kDiskFull;
  }
  return kOk;
}

DosError NativeFiles::Erase(const std::string& name) {
  std::string path = ResolveDosName(base_dir_, name);
  // A link goes itself, whatever it points to.
  if (IsRealDirectory(path)) return Failed(EISDIR, path);
  if (unlink(path.c_str()) != 0) return Failed(errno, path);
  return kOk;
}

DosError NativeFiles::Rename(const std::string& from, const std::string& to) {
  std::string from_path = ResolveDosName(base_dir_, from);
  // A file of another letter case counts as the file `to`.
  std::string to_path = ResolveDosName(base_dir_, to);
  if (IsDirectory(from_path)) return Failed(EISDIR, from_path);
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
    if (err == EEXIST) {
      last_system_error_ = err;
      last_error_ = IsDirectory(to_path) ? kAccessDenied : kFileExists;
      return last_error_;
    }
    return Failed(err, err == ENOENT ? from_path : to_path);
  }
  return FlushDirectory(ParentOf(to_path));
}

DosError NativeFiles::Replace(const std::string& from, const std::string& to) {
  std::string from_path = ResolveDosName(base_dir_, from);
  std::string to_path = ResolveDosName(base_dir_, to);
  if (IsDirectory(from_path)) return Failed(EISDIR, from_path);
  // rename() replaces a link itself, never what it points to.
  if (IsRealDirectory(to_path)) return Failed(EISDIR, to_path);
  if (rename(from_path.c_str(), to_path.c_str()) != 0) {
    int err = errno;
    return Failed(err, err == ENOENT ? from_path : to_path);
  }
  return FlushDirectory(ParentOf(to_path));
}

DosError NativeFiles::Identify(const std::string& name,
                               FileIdentity* identity) {
  std::string path = ResolveDosName(base_dir_, name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    *identity = FileIdentity{true, static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino), ""};
    return kOk;
  }
  if (errno != ENOENT) return Failed(errno, path);
  // Missing: the directory it would lie in, and its name there.
  const std::string parent = ParentOf(path);
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return Failed(ENOTDIR, path);
  }
  std::string leaf = path.substr(path.find_last_of('/') + 1);
  for (char& c : leaf) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  *identity = FileIdentity{false, static_cast<std::uint64_t>(st.st_dev),
                           static_cast<std::uint64_t>(st.st_ino), leaf};
  return kOk;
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
  if (fd < 0) return Failed(errno, dir + "/");
  *file = File{fd};
  return kOk;
}

DosError NativeFiles::TryLockNode() {
  if (lock_ < 0) {
    const std::string path =
        ResolveDosName(base_dir_, std::string(kNodeLockFileName));
    int fd = -1;
    for (int i = 0; i < kOpenOrCreateTries; ++i) {
      fd = open(path.c_str(), kWriteExisting | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0 || errno != ENOENT) break;
      fd = open(path.c_str(), kCreateNewFile | O_CLOEXEC, 0600);
      if (fd >= 0) {
        if (DosError e = MakeLockFileTheNodes(fd); e != kOk) {
          close(fd);
          unlink(path.c_str());
          return e;
        }
        break;
      }
      if (errno != EEXIST) break;
    }
    if (fd < 0) {
      if (errno == ELOOP) return Failed(EACCES, path);  // a link: not ours
      return Failed(errno, path);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return Failed(EACCES, path);
    }
    lock_ = fd;
  }
  // A lock of the open file description (not of the process): two layers
  // of one process keep each other out as two processes do. A system
  // without such locks (EINVAL) gets the process's lock, which keeps other
  // processes out all the same.
  int command = F_OFD_SETLK;
  for (;;) {
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    if (fcntl(Fd(lock_), command, &region) == 0) return kOk;
    if (errno == EINTR) continue;
    if (errno == EINVAL && command == F_OFD_SETLK) {
      command = F_SETLK;
      continue;
    }
    if (errno == EAGAIN || errno == EACCES) return kLockViolation;
    return Failed(errno);
  }
}

void NativeFiles::UnlockNode() {
  if (lock_ < 0) return;
  close(Fd(lock_));  // releases the lock
  lock_ = -1;
}

std::string NativeFiles::ForeignNodeOwner() const {
  struct stat dir;
  if (geteuid() != 0 || stat(base_dir_.c_str(), &dir) != 0 || dir.st_uid == 0) {
    return {};
  }
  return UserName(dir.st_uid);
}

}  // namespace horax
