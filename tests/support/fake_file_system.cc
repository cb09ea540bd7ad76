// The in-memory file layer.
#include "support/fake_file_system.h"

#include <utility>

#include "platform/dos_name.h"

namespace horax {

// Deep copy: each file gets a MemoryFile of its own, so a later write on one side does not show on
// the other. Handles opened on the source still point into the source's memory, and the counts of
// open files and temporaries are not carried over.
FakeFiles::FakeFiles(const FakeFiles& other)
    : directories_(other.directories_),
      lock_held_elsewhere_(other.lock_held_elsewhere_),
      node_locked_(other.node_locked_),
      foreign_node_owner_(other.foreign_node_owner_) {
  for (const auto& [key, entry] : other.files_) {
    files_.emplace(
        key, Entry{entry.name, std::make_shared<MemoryFile>(*entry.memory)});
  }
}

// Bypasses CheckPath, so a test can place a file without first adding its directory. Open,
// however, still wants that directory.
void FakeFiles::SetFile(const std::string& name, const std::string& content) {
  Entry& entry = files_[DosNameKey(name)];
  entry.name = name;
  // Written in place: handles open on the file see the new content.
  if (entry.memory == nullptr) entry.memory = std::make_shared<MemoryFile>();
  entry.memory->bytes = content;
}

void FakeFiles::AddDirectory(const std::string& name) {
  directories_.insert(DosNameKey(name));
}

bool FakeFiles::HasFile(const std::string& name) const {
  return files_.count(DosNameKey(name)) != 0;
}

// A missing file and an empty one both give an empty string; HasFile tells them apart.
std::string FakeFiles::GetFile(const std::string& name) const {
  auto it = files_.find(DosNameKey(name));
  return it == files_.end() ? std::string() : it->second.memory->bytes;
}

std::vector<std::string> FakeFiles::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [key, entry] : files_) names.push_back(entry.name);
  return names;
}

// Takes a key already made by DosNameKey. Only the immediate parent is looked up: for A/B/X, the
// key A/B must be in directories_, while A is not checked. A slash at position 0 has no parent to
// look up.
DosError FakeFiles::CheckPath(const std::string& key) const {
  if (key.empty()) return kFileNotFound;
  if (directories_.count(key) != 0) return kAccessDenied;
  std::size_t slash = key.find_last_of('/');
  if (slash != std::string::npos && slash != 0 &&
      directories_.count(key.substr(0, slash)) == 0) {
    return kPathNotFound;
  }
  return kOk;
}

DosError FakeFiles::Open(const std::string& name, OpenMode mode, File* file) {
  const std::string key = DosNameKey(name);
  if (DosError e = CheckPath(key); e != kOk) return e;
  auto it = files_.find(key);
  if (it == files_.end()) {
    if (mode == OpenMode::kReadOnly || mode == OpenMode::kReadWrite) {
      return kFileNotFound;
    }
    // Modes other than the two above create a missing file. An existing one keeps its bytes
    // whatever the mode, and the handle starts at offset 0.
    it = files_.emplace(key, Entry{name, std::make_shared<MemoryFile>()}).first;
  } else if (mode == OpenMode::kCreateNew) {
    return kFileExists;
  }
  *file = File{it->second.memory, 0};
  ++open_files_;
  return kOk;
}

DosError FakeFiles::Read(File& file, char* buffer, std::size_t size,
                         std::size_t* count) {
  *count = file.memory->ReadAt(file.pos, buffer, size);
  file.pos += *count;
  return kOk;
}

DosError FakeFiles::Write(File& file, std::string_view data) {
  file.memory->WriteAt(file.pos, data);
  file.pos += data.size();
  return kOk;
}

DosError FakeFiles::Seek(File& file, std::uint64_t offset) {
  file.pos = offset;
  return kOk;
}

DosError FakeFiles::Size(File& file, std::uint64_t* size) {
  *size = file.memory->bytes.size();
  return kOk;
}

// Cuts at the handle's position, so a caller seeks to the wanted length first.
DosError FakeFiles::Truncate(File& file) {
  file.memory->CutAt(file.pos);
  return kOk;
}

// Call once per opened handle: the counts drop on every call, and the handle itself is left
// unchanged.
DosError FakeFiles::Close(File& file) {
  --open_files_;
  if (file.temporary) --temporaries_open_;
  return kOk;
}

DosError FakeFiles::OpenTemporary(File* file) {
  *file = File{std::make_shared<MemoryFile>(), 0, true};
  ++open_files_;
  ++temporaries_made_;
  ++temporaries_open_;
  return kOk;
}

// Only the directory entry goes. Open handles share ownership of the memory and can go on reading
// and writing it.
DosError FakeFiles::Erase(const std::string& name) {
  const std::string key = DosNameKey(name);
  if (DosError e = CheckPath(key); e != kOk) return e;
  return files_.erase(key) == 0 ? kFileNotFound : kOk;
}

DosError FakeFiles::Identify(const std::string& name,
                             FileIdentity* identity) {
  const std::string key = DosNameKey(WithoutCurrentDirectory(name));
  // A directory's kAccessDenied is let through, and a missing file also yields kOk, with the first
  // field false.
  if (DosError e = CheckPath(key); e != kOk && e != kAccessDenied) return e;
  *identity = FileIdentity{files_.count(key) != 0, 0, 0, key};
  return kOk;
}

DosError FakeFiles::Rename(const std::string& from, const std::string& to) {
  return Move(from, to, false);
}

DosError FakeFiles::Replace(const std::string& from, const std::string& to) {
  return Move(from, to, true);
}

DosError FakeFiles::Move(const std::string& from, const std::string& to,
                         bool replace) {
  const std::string from_key = DosNameKey(from);
  const std::string to_key = DosNameKey(to);
  if (DosError e = CheckPath(from_key); e != kOk) return e;
  if (DosError e = CheckPath(to_key); e != kOk) return e;
  auto it = files_.find(from_key);
  if (it == files_.end()) return kFileNotFound;
  // Must come before the erase of the target, which would otherwise remove the source itself.
  if (from_key == to_key) return replace ? kOk : kFileExists;
  if (files_.count(to_key) != 0) {
    if (!replace) return kFileExists;
    files_.erase(to_key);
  }
  // The memory moves along under the new name, so handles opened before the move still reach the
  // file.
  Entry entry{to, std::move(it->second.memory)};
  files_.erase(it);
  files_.emplace(to_key, std::move(entry));
  return kOk;
}

DosError FakeFiles::TryLockNode() {
  // Only a lock held elsewhere refuses; a repeated call on this object succeeds again.
  if (lock_held_elsewhere_) return kLockViolation;
  node_locked_ = true;
  return kOk;
}

}  // namespace horax
