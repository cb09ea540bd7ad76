// An in-memory file layer for tests and fuzzing: files in a map, names
// compared as DOS compares them, directories where the test puts them.
#ifndef HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_layer.h"
#include "platform/file_system.h"
#include "platform/memory_file.h"

namespace horax {

// The store of FakeFileSystem. A file erased or renamed while open stays
// the open handles' file, as on POSIX.
class FakeFiles {
 public:
  FakeFiles() = default;
  // A copy has files of its own, as they stand.
  FakeFiles(const FakeFiles& other);
  FakeFiles(FakeFiles&&) = default;

  // Files and directories by their DOS name; a name with a directory part
  // needs that directory (AddDirectory) to exist.
  void SetFile(const std::string& name, const std::string& content);
  void AddDirectory(const std::string& name);
  bool HasFile(const std::string& name) const;
  std::string GetFile(const std::string& name) const;
  std::vector<std::string> FileNames() const;  // as created, by DOS name
  int open_files() const { return open_files_; }
  // Temporary files made so far, and those still open.
  int temporaries_made() const { return temporaries_made_; }
  int temporaries_open() const { return temporaries_open_; }
  void set_lock_held_elsewhere(bool held) { lock_held_elsewhere_ = held; }
  // As if the program ran as root in a node directory of `owner`.
  void set_foreign_node_owner(std::string owner) {
    foreign_node_owner_ = std::move(owner);
  }
  std::string ForeignNodeOwner() const { return foreign_node_owner_; }
  bool node_locked() const { return node_locked_; }

 protected:
  struct File {
    std::shared_ptr<MemoryFile> memory;
    std::uint64_t pos = 0;
    bool temporary = false;  // no name: gone when closed
  };
  DosError Open(const std::string& name, OpenMode mode, File* file);
  DosError Read(File& file, char* buffer, std::size_t size, std::size_t* count);
  DosError Write(File& file, std::string_view data);
  DosError Seek(File& file, std::uint64_t offset);
  DosError Size(File& file, std::uint64_t* size);
  DosError Truncate(File& file);
  DosError Flush(File&) { return kOk; }
  DosError Close(File&);
  DosError Erase(const std::string& name);
  DosError Rename(const std::string& from, const std::string& to);
  DosError Replace(const std::string& from, const std::string& to);
  // Names tell files apart here: a file is its key.
  DosError Identify(const std::string& name, FileIdentity* identity);
  DosError OpenTemporary(File* file);
  DosError TryLockNode();
  void UnlockNode() { node_locked_ = false; }

 private:
  struct Entry {
    std::string name;  // as created
    std::shared_ptr<MemoryFile> memory;
  };
  // kFileNotFound for an empty name, kAccessDenied for a directory,
  // kPathNotFound when the directory of the name is missing.
  DosError CheckPath(const std::string& key) const;
  DosError Move(const std::string& from, const std::string& to, bool replace);

  std::map<std::string, Entry> files_;
  std::set<std::string> directories_;
  int open_files_ = 0;
  int temporaries_made_ = 0;
  int temporaries_open_ = 0;
  bool lock_held_elsewhere_ = false;
  bool node_locked_ = false;
  std::string foreign_node_owner_;
};

using FakeFileSystem = FileLayer<FakeFiles>;

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
