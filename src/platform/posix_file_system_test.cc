#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "support/file_layer_ops.h"
#include "support/node_dir.h"

namespace horax {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() : files_(node_.path()) {}
  NodeDir node_;
  NativeFileSystem files_;
};

TEST_F(PosixFileSystemTest, ErrnoMapping) {
  node_.MakeDir("SUB");
  const std::string sub = node_.PathOf("SUB");
  const struct {
    int err;
    std::string path;
    DosError error;
  } cases[] = {
      {0, "", kOk},
      {ENOENT, sub + "/MISSING", kFileNotFound},
      {ENOENT, sub + "/NODIR/MISSING", kPathNotFound},
      {ENOTDIR, sub + "/X", kPathNotFound},
      {EMFILE, "", kTooManyOpenFiles},
      {ENFILE, "", kTooManyOpenFiles},
      {EACCES, "", kAccessDenied},
      {EISDIR, "", kAccessDenied},
      {EPERM, "", kAccessDenied},
      {EROFS, "", kAccessDenied},
      {ENOSPC, "", kDiskFull},
      {EBADF, "", kFileNotOpen},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.path), c.error)
        << "errno " << c.err << " " << c.path;
  }
}

TEST_F(PosixFileSystemTest, FullDiskWriteGives101) {
  NativeFileSystem root("/");
  for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kOpenOrCreate}) {
    FileHandle f = kNoFile;
    ASSERT_EQ(root.Open("/dev/full", mode, &f), kOk) << ModeName(mode);
    EXPECT_EQ(root.Write(f, "line\r\n"), kDiskFull) << ModeName(mode);
    EXPECT_EQ(root.Close(f), kOk) << ModeName(mode);
  }
}

// Names are resolved in the directories themselves: an entry spelt as
// written wins over one of another letter case, and "." and ".." are the
// directories they name; a name with "/" in front is absolute.
TEST_F(PosixFileSystemTest, DosNamesAreResolvedInTheDirectories) {
  node_.MakeDir("SysDir/Deeper");
  node_.Write("SysDir/Deeper/t-hist.$01", "hist");
  node_.Write("both.txt", "lower");
  node_.Write("BOTH.TXT", "upper");
  const struct {
    std::string name;
    const char* content;
  } cases[] = {
      {"both.txt", "lower"},
      {"BOTH.TXT", "upper"},
      {"Both.Txt", "upper"},  // the smallest of the names that match
      {".\\SysDir\\..\\SYSDIR\\deeper\\t-hist.$01", "hist"},
      {node_.path() + "/SYSDIR\\DEEPER\\T-HIST.$01", "hist"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(files_, c.name), c.content) << "«" << c.name << "»";
  }
}

// A temporary under the name of a list is made exclusively: a link there
// is removed, never written through, and a stale file is replaced, never
// emptied in place.
TEST_F(PosixFileSystemTest, WholeFilesNeverGoThroughWhatLiesAtTheTemporary) {
  node_.Write("ELSEWHERE", "not HORAX's");
  ASSERT_EQ(symlink((node_.path() + "/ELSEWHERE").c_str(),
                    (node_.path() + "/NEG.LS$").c_str()),
            0);
  node_.Write("FLAG.FL$", "left by a run that died");
  ASSERT_EQ(
      symlink("/nonexistent/dir/x", (node_.path() + "/DANGLE.LS$").c_str()), 0);
  EXPECT_EQ(CreateWholeFile(files_, "NEG.LST", "All\r\n").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "FLAG.FLG", "flag").error, kOk);
  EXPECT_EQ(CreateWholeFile(files_, "DANGLE.LST", "All\r\n").error, kOk);
  EXPECT_EQ(node_.Read("ELSEWHERE"), "not HORAX's");
  EXPECT_EQ(node_.Read("NEG.LST"), "All\r\n");
  EXPECT_EQ(node_.Read("FLAG.FLG"), "flag");
  EXPECT_EQ(node_.List(), (std::vector<std::string>{"DANGLE.LST", "ELSEWHERE",
                                                    "FLAG.FLG", "NEG.LST"}));
  // What cannot be removed is not used either.
  node_.MakeDir("DIR.LS$");
  EXPECT_NE(CreateWholeFile(files_, "DIR.LST", "All\r\n").error, kOk);
  EXPECT_FALSE(node_.Exists("DIR.LST"));
}

// A file is written only where it is itself: a link at the name, to a file
// elsewhere or to nothing, is refused by every mode that writes, and read
// through by a mode that only reads.
TEST_F(PosixFileSystemTest, WritesNeverGoThroughALink) {
  NodeDir elsewhere;
  elsewhere.Write("TARGET", "not HORAX's");
  ASSERT_EQ(symlink(elsewhere.PathOf("TARGET").c_str(),
                    node_.PathOf("HORAX.DAT").c_str()),
            0);
  ASSERT_EQ(symlink(elsewhere.PathOf("NOTHING").c_str(),
                    node_.PathOf("HORAX.LOG").c_str()),
            0);
  const struct {
    const char* name;
    OpenMode mode;
    DosError error;
  } cases[] = {
      {"HORAX.DAT", OpenMode::kReadWrite, kAccessDenied},
      {"HORAX.DAT", OpenMode::kOpenOrCreate, kAccessDenied},
      {"horax.dat", OpenMode::kOpenOrCreate, kAccessDenied},
      {"HORAX.DAT", OpenMode::kCreateNew, kFileExists},
      {"HORAX.LOG", OpenMode::kReadWrite, kAccessDenied},
      {"HORAX.LOG", OpenMode::kOpenOrCreate, kAccessDenied},
      {"HORAX.LOG", OpenMode::kCreateNew, kFileExists},
  };
  for (const auto& c : cases) {
    FileHandle f = 99;
    EXPECT_EQ(files_.Open(c.name, c.mode, &f), c.error)
        << c.name << " " << ModeName(c.mode);
    EXPECT_EQ(f, kNoFile);
  }
  EXPECT_EQ(ReadAll(files_, "HORAX.DAT"), "not HORAX's");
  EXPECT_EQ(elsewhere.Read("TARGET"), "not HORAX's");
  EXPECT_FALSE(elsewhere.Exists("NOTHING"));
}

// Replace takes the place of a link, never of what it points to.
TEST_F(PosixFileSystemTest, ReplaceTakesTheLinksPlace) {
  NodeDir elsewhere;
  elsewhere.Write("TARGET", "not HORAX's");
  ASSERT_EQ(symlink(elsewhere.PathOf("TARGET").c_str(),
                    node_.PathOf("PAGE.HTM").c_str()),
            0);
  node_.Write("NEW.TMP", "page");
  EXPECT_EQ(files_.Replace("NEW.TMP", "PAGE.HTM"), kOk);
  EXPECT_FALSE(std::filesystem::is_symlink(node_.PathOf("PAGE.HTM")));
  EXPECT_EQ(node_.Read("PAGE.HTM"), "page");
  EXPECT_EQ(elsewhere.Read("TARGET"), "not HORAX's");
  EXPECT_EQ(node_.List(), std::vector<std::string>{"PAGE.HTM"});
}

// A path from the root and a link name the file they lead to.
TEST_F(PosixFileSystemTest, ALinkAndAFullPathHaveTheFilesIdentity) {
  node_.MakeDir("LISTS");
  node_.Write("LISTS/FREQ.LST", "All\r\n");
  ASSERT_EQ(symlink("LISTS/FREQ.LST", node_.PathOf("LINK.LST").c_str()), 0);
  auto identity = [&](const std::string& name) {
    FileIdentity id;
    EXPECT_EQ(files_.Identify(name, &id), kOk) << name;
    return id;
  };
  const FileIdentity freq = identity("lists\\freq.lst");
  EXPECT_TRUE(freq.exists);
  EXPECT_EQ(identity("LINK.LST"), freq);
  EXPECT_EQ(identity(node_.PathOf("LISTS/FREQ.LST")), freq);
  EXPECT_EQ(identity("./LISTS/../LISTS/FREQ.LST"), freq);
  EXPECT_EQ(identity(node_.PathOf("NEW.LST")), identity("new.lst"));
  EXPECT_NE(identity("LISTS/NEW.LST"), identity("NEW.LST"));
  EXPECT_EQ(IdentityOf(files_, "MISSING/NEW.LST"),
            IdentityOf(files_, "./missing/new.lst"));
}

// The lock's file may be opened only by those who may write the node
// directory: its permissions are the directory's write permissions,
// whatever the umask.
TEST_F(PosixFileSystemTest, TheLockFileTakesTheDirectorysWriters) {
  const struct {
    mode_t directory;
    mode_t lock;
  } cases[] = {
      {0700, 0600}, {0755, 0600}, {0775, 0660}, {0777, 0666}, {0757, 0606}};
  const mode_t umask_before = umask(0077);
  for (const auto& c : cases) {
    NodeDir node;
    ASSERT_EQ(chmod(node.path().c_str(), c.directory), 0);
    NativeFileSystem files(node.path());
    ASSERT_EQ(files.TryLockNode(), kOk);
    struct stat st;
    ASSERT_EQ(stat(node.PathOf("HORAX.LCK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.lock) << std::oct << c.directory;
    NativeFileSystem other(node.path());
    EXPECT_EQ(other.TryLockNode(), kLockViolation);
    files.UnlockNode();
    EXPECT_EQ(other.TryLockNode(), kOk);
  }
  umask(umask_before);
}

// A link or a directory where the lock's file should be is no lock.
TEST_F(PosixFileSystemTest, ALinkIsNoLock) {
  NodeDir elsewhere;
  elsewhere.Write("TARGET", "");
  ASSERT_EQ(symlink(elsewhere.PathOf("TARGET").c_str(),
                    node_.PathOf("HORAX.LCK").c_str()),
            0);
  EXPECT_EQ(files_.TryLockNode(), kAccessDenied);
  NodeDir with_dir;
  with_dir.MakeDir("HORAX.LCK");
  NativeFileSystem files(with_dir.path());
  EXPECT_NE(files.TryLockNode(), kOk);
}

// Root: the user the node belongs to, and a lock file root makes there is
// given to that user, so that the node's own runs can open it.
TEST_F(PosixFileSystemTest, RootInTheNodeOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a node away";
  EXPECT_EQ(files_.ForeignNodeOwner(), "");  // root's own node
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(node_.path().c_str(), kNobody, kNobody), 0);
  const std::string owner = files_.ForeignNodeOwner();
  EXPECT_FALSE(owner.empty());
  EXPECT_NE(owner, "root");
  ASSERT_EQ(files_.TryLockNode(), kOk);
  struct stat st;
  ASSERT_EQ(stat(node_.PathOf("HORAX.LCK").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
}

// A second user who may read the node directory but not write it can
// neither take the lock nor keep the node's runs waiting, however it
// tries: with HORAX's own layer, a read lock on the lock's file, or a lock
// on the directory itself. A member of the directory's group who may write
// it takes the lock as the owner does.
TEST(PosixNodeLockTest, OnlyThoseWhoMayWriteTheNodeHoldItsLock) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to run as a second user";
  }
  constexpr uid_t kOther = 65534;
  for (bool lock_file_there : {false, true}) {
    for (bool group_writes : {false, true}) {
      // Below /tmp, which every user may pass through.
      char dir[] = "/tmp/horax-lock-XXXXXX";
      ASSERT_NE(mkdtemp(dir), nullptr);
      const std::string node = dir;
      ASSERT_EQ(chown(dir, 0, kOther), 0);
      ASSERT_EQ(chmod(dir, group_writes ? 0775 : 0755), 0);
      if (lock_file_there) {
        NativeFileSystem owner(node);
        ASSERT_EQ(owner.TryLockNode(), kOk);
      }
      int ready[2];
      int done[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(done), 0);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The second user: every way it has to hold the node.
        close(ready[0]);
        close(done[1]);
        if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(99);
        NativeFileSystem files(node);
        int took = files.TryLockNode() == kOk ? 1 : 0;
        int fd = open((node + "/HORAX.LCK").c_str(), O_RDONLY);
        if (fd >= 0) {
          struct flock region {};
          region.l_type = F_RDLCK;
          region.l_whence = SEEK_SET;
          if (fcntl(fd, F_OFD_SETLK, &region) == 0) took |= 2;
        }
        int dir_fd = open(node.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir_fd >= 0) flock(dir_fd, LOCK_EX | LOCK_NB);
        char byte = static_cast<char>('0' + took);
        if (write(ready[1], &byte, 1) != 1) _exit(98);
        // Holds whatever it got until the test has looked.
        if (read(done[0], &byte, 1) < 0) _exit(97);
        _exit(0);
      }
      close(ready[1]);
      close(done[0]);
      // The child ends when `done` closes, or is ended after a minute.
      char took = 0;
      pollfd answer{ready[0], POLLIN, 0};
      const bool answered =
          poll(&answer, 1, 60000) == 1 && read(ready[0], &took, 1) == 1;
      NativeFileSystem owner(node);
      DosError meanwhile = owner.TryLockNode();
      owner.UnlockNode();
      close(done[1]);
      close(ready[0]);
      if (!answered) kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(answered) << "the second user's process did not answer";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      const std::string what =
          std::string(lock_file_there ? "lock file there" : "no lock file") +
          (group_writes ? ", group writes" : "");
      if (group_writes) {
        EXPECT_EQ(took, '1') << what;  // a writer of the node took it
        EXPECT_EQ(meanwhile, kLockViolation) << what;
      } else {
        EXPECT_EQ(took, '0') << what;
        EXPECT_EQ(meanwhile, kOk) << what;
      }
      std::filesystem::remove_all(node);
    }
  }
}

}  // namespace
}  // namespace horax
