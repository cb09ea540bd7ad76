// An in-memory file layer for tests and fuzzing: files in a map, names
// compared as DOS compares them, directories where the test puts them.
#ifndef HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace horax {

// A DOS name as a key: normalized and upper-cased, so that names differing
// in letter case, separators or outer blanks name the same file.
std::string DosKey(std::string_view name);

class FakeFileSystem : public FileSystem {
 public:
  // Files and directories by their DOS name; a name with a directory part
  // needs that directory (AddDirectory) to exist.
  void SetFile(const std::string& name, const std::string& content);
  void AddDirectory(const std::string& name);
  bool HasFile(const std::string& name) const;
  std::string GetFile(const std::string& name) const;
  std::vector<std::string> FileNames() const;  // as created
  int open_files() const;
  // Temporary files made so far, and those still open.
  int temporaries_made() const { return temporaries_made_; }
  int temporaries_open() const;
  void set_lock_held_elsewhere(bool held) { lock_held_elsewhere_ = held; }
  bool node_locked() const { return node_locked_; }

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
  // A file of no name in the map, gone at its close.
  DosError OpenTemporary(FileHandle* file) override;
  DosError TryLockNode() override;
  void UnlockNode() override;

 private:
  struct Entry {
    std::string name;  // as created
    std::string data;
  };
  struct Handle {
    std::string key;
    std::uint64_t pos = 0;
    bool readable = false;
    bool writable = false;
    bool open = false;
    bool temporary = false;  // its file goes when it is closed
  };
  DosError CheckPath(const std::string& key) const;
  Handle* Find(FileHandle file);

  std::map<std::string, Entry> files_;
  std::set<std::string> directories_;
  std::vector<Handle> handles_;
  int temporaries_made_ = 0;
  bool lock_held_elsewhere_ = false;
  bool node_locked_ = false;
};

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
