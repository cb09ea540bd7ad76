// The in-memory file layer.
#include "support/fake_file_system.h"

#include <algorithm>

#include "platform/dos_name.h"
#include "text/words.h"

namespace horax {

std::string DosKey(std::string_view name) {
  return UpperCased(NormalizeDosName(name));
}

void FakeFileSystem::SetFile(const std::string& name,
                             const std::string& content) {
  files_[DosKey(name)] = Entry{name, content};
}

void FakeFileSystem::AddDirectory(const std::string& name) {
  directories_.insert(DosKey(name));
}

bool FakeFileSystem::HasFile(const std::string& name) const {
  return files_.count(DosKey(name)) != 0;
}

std::string FakeFileSystem::GetFile(const std::string& name) const {
  auto it = files_.find(DosKey(name));
  return it == files_.end() ? std::string() : it->second.data;
}

std::vector<std::string> FakeFileSystem::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [key, entry] : files_) names.push_back(entry.name);
  return names;
}

int FakeFileSystem::open_files() const {
  return static_cast<int>(
      std::count_if(handles_.begin(), handles_.end(),
                    [](const Handle& h) { return h.open; }));
}

int FakeFileSystem::temporaries_open() const {
  return static_cast<int>(
      std::count_if(handles_.begin(), handles_.end(),
                    [](const Handle& h) { return h.open && h.temporary; }));
}

DosError FakeFileSystem::CheckPath(const std::string& key) const {
  if (key.empty()) return kFileNotFound;
  if (directories_.count(key) != 0) return kAccessDenied;
  std::size_t slash = key.find_last_of('/');
  if (slash != std::string::npos && slash != 0 &&
      directories_.count(key.substr(0, slash)) == 0) {
    return kPathNotFound;
  }
  return kOk;
}

FakeFileSystem::Handle* FakeFileSystem::Find(FileHandle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size() ||
      !handles_[file].open) {
    return nullptr;
  }
  return &handles_[file];
}

DosError FakeFileSystem::Open(std::string_view name, OpenMode mode,
                              FileHandle* file) {
  *file = kNoFile;
  std::string key = DosKey(name);
  if (DosError e = CheckPath(key); e != kOk) return e;
  bool exists = files_.count(key) != 0;
  switch (mode) {
    case OpenMode::kReadOnly:
    case OpenMode::kReadWrite:
      if (!exists) return kFileNotFound;
      break;
    case OpenMode::kOpenOrCreate:
      if (!exists) files_[key] = Entry{std::string(NormalizeDosName(name)), ""};
      break;
    case OpenMode::kCreateNew:
      if (exists) return kFileExists;
      files_[key] = Entry{std::string(NormalizeDosName(name)), ""};
      break;
    case OpenMode::kCreate:
      if (exists) {
        files_[key].data.clear();
      } else {
        files_[key] = Entry{std::string(NormalizeDosName(name)), ""};
      }
      break;
  }
  Handle handle{key, 0, mode != OpenMode::kCreate, mode != OpenMode::kReadOnly,
                true};
  handles_.push_back(handle);
  *file = static_cast<FileHandle>(handles_.size() - 1);
  return kOk;
}

DosError FakeFileSystem::Read(FileHandle file, char* buffer, std::size_t size,
                              std::size_t* count) {
  *count = 0;
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->readable) return kNotOpenForInput;
  const std::string& data = files_[h->key].data;
  if (h->pos < data.size()) {
    *count = std::min<std::size_t>(size, data.size() - h->pos);
    std::copy_n(data.data() + h->pos, *count, buffer);
    h->pos += *count;
  }
  return kOk;
}

DosError FakeFileSystem::Write(FileHandle file, std::string_view data) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->writable) return kNotOpenForOutput;
  std::string& content = files_[h->key].data;
  if (content.size() < h->pos + data.size()) {
    content.resize(h->pos + data.size(), '\0');
  }
  std::copy(data.begin(), data.end(), content.begin() + h->pos);
  h->pos += data.size();
  return kOk;
}

DosError FakeFileSystem::Seek(FileHandle file, std::uint64_t offset) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  h->pos = offset;
  return kOk;
}

DosError FakeFileSystem::Size(FileHandle file, std::uint64_t* size) {
  *size = 0;
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  *size = files_[h->key].data.size();
  return kOk;
}

DosError FakeFileSystem::Truncate(FileHandle file) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->writable) return kNotOpenForOutput;
  std::string& content = files_[h->key].data;
  if (h->pos < content.size()) content.resize(h->pos);
  return kOk;
}

DosError FakeFileSystem::Close(FileHandle file) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  h->open = false;
  if (h->temporary) files_.erase(h->key);
  return kOk;
}

DosError FakeFileSystem::OpenTemporary(FileHandle* file) {
  // A key no DOS name gives: keys of names are upper-cased.
  std::string key = "temporary " + std::to_string(++temporaries_made_);
  files_[key] = Entry{key, ""};
  handles_.push_back(Handle{key, 0, true, true, true, true});
  *file = static_cast<FileHandle>(handles_.size() - 1);
  return kOk;
}

DosError FakeFileSystem::Erase(std::string_view name) {
  std::string key = DosKey(name);
  if (DosError e = CheckPath(key); e != kOk) return e;
  if (files_.erase(key) == 0) return kFileNotFound;
  return kOk;
}

DosError FakeFileSystem::Flush(FileHandle file) {
  return Find(file) == nullptr ? kFileNotOpen : kOk;
}

DosError FakeFileSystem::Rename(std::string_view from, std::string_view to) {
  std::string from_key = DosKey(from);
  std::string to_key = DosKey(to);
  if (DosError e = CheckPath(from_key); e != kOk) return e;
  if (DosError e = CheckPath(to_key); e != kOk) return e;
  auto it = files_.find(from_key);
  if (it == files_.end()) return kFileNotFound;
  if (files_.count(to_key) != 0) return kFileExists;
  Entry entry = std::move(it->second);
  files_.erase(it);
  entry.name = NormalizeDosName(to);
  files_[to_key] = std::move(entry);
  return kOk;
}

DosError FakeFileSystem::TryLockNode() {
  if (lock_held_elsewhere_) return kLockViolation;
  node_locked_ = true;
  return kOk;
}

void FakeFileSystem::UnlockNode() { node_locked_ = false; }

}  // namespace horax
