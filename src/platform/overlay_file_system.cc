// The in-memory overlay of a file layer.
#include "platform/overlay_file_system.h"

#include <algorithm>

#include "platform/dos_name.h"
#include "platform/file_content.h"

namespace horax {
namespace {

// Names that DOS takes for the same file give the same key.
std::string KeyOf(std::string_view name) {
  std::string key = NormalizeDosName(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

OverlayFileSystem::OverlayFileSystem(FileSystem& base) : base_(base) {}

OverlayFileSystem::~OverlayFileSystem() {
  for (Handle& h : handles_) {
    if (h.open && h.base != kNoFile) IgnoreError(base_.Close(h.base));
  }
}

std::vector<OverlayFileSystem::ChangedFile> OverlayFileSystem::ChangedFiles()
    const {
  std::vector<ChangedFile> files;
  for (const std::string& key : order_) {
    const Entry& e = entries_.at(key);
    files.push_back(ChangedFile{e.name, e.existed, e.exists, e.data});
  }
  return files;
}

OverlayFileSystem::Handle* OverlayFileSystem::Find(FileHandle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles_.size() ||
      !handles_[file].open) {
    return nullptr;
  }
  return &handles_[file];
}

OverlayFileSystem::Entry* OverlayFileSystem::EntryOf(const std::string& key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

OverlayFileSystem::Entry& OverlayFileSystem::AddEntry(const std::string& key,
                                                      std::string_view name,
                                                      bool existed) {
  order_.push_back(key);
  Entry& e = entries_[key];
  e = Entry{NormalizeDosName(name), existed, existed, ""};
  return e;
}

DosError OverlayFileSystem::ProbeBase(std::string_view name) {
  FileHandle file = kNoFile;
  DosError error = base_.Open(name, OpenMode::kReadOnly, &file);
  if (error == kOk) IgnoreError(base_.Close(file));
  return error;
}

DosError OverlayFileSystem::Materialize(Handle& handle) {
  if (EntryOf(handle.key) != nullptr) return kOk;
  std::string data;
  if (DosError e = ReadWholeFile(base_, handle.name, &data); e != kOk) {
    return e;
  }
  AddEntry(handle.key, handle.name, true).data = std::move(data);
  return kOk;
}

FileHandle OverlayFileSystem::AddHandle(const Handle& handle) {
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (!handles_[i].open) {
      handles_[i] = handle;
      return static_cast<FileHandle>(i);
    }
  }
  handles_.push_back(handle);
  return static_cast<FileHandle>(handles_.size() - 1);
}

DosError OverlayFileSystem::Open(std::string_view name, OpenMode mode,
                                 FileHandle* file) {
  *file = kNoFile;
  std::string key = KeyOf(name);
  if (key.empty()) return kFileNotFound;
  const bool must_exist =
      mode == OpenMode::kReadOnly || mode == OpenMode::kReadWrite;
  Handle handle{key,
                std::string(name),
                0,
                mode != OpenMode::kCreate,
                mode != OpenMode::kReadOnly,
                true,
                kNoFile};
  if (Entry* e = EntryOf(key)) {
    if (!e->exists) {
      if (must_exist) return kFileNotFound;
      e->exists = true;
      e->data.clear();
    } else if (mode == OpenMode::kCreateNew) {
      return kFileExists;
    } else if (mode == OpenMode::kCreate) {
      e->data.clear();
    }
    *file = AddHandle(handle);
    return kOk;
  }

  FileHandle base_file = kNoFile;
  DosError error = base_.Open(name, OpenMode::kReadOnly, &base_file);
  if (error == kOk) {
    if (mode == OpenMode::kCreateNew || mode == OpenMode::kCreate) {
      IgnoreError(base_.Close(base_file));
      if (mode == OpenMode::kCreateNew) return kFileExists;
      AddEntry(key, name, true).data.clear();
    } else {
      handle.base = base_file;
    }
    *file = AddHandle(handle);
    return kOk;
  }
  // Missing from a directory that exists: a creating open makes it.
  if (error != kFileNotFound || must_exist) return error;
  AddEntry(key, name, false).exists = true;
  *file = AddHandle(handle);
  return kOk;
}

DosError OverlayFileSystem::Read(FileHandle file, char* buffer,
                                 std::size_t size, std::size_t* count) {
  *count = 0;
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->readable) return kNotOpenForInput;
  if (Entry* e = EntryOf(h->key)) {
    if (h->pos < e->data.size()) {
      *count = std::min<std::size_t>(size, e->data.size() - h->pos);
      std::copy_n(e->data.data() + h->pos, *count, buffer);
    }
  } else if (h->base != kNoFile) {
    if (DosError error = base_.Seek(h->base, h->pos); error != kOk) {
      return error;
    }
    if (DosError error = base_.Read(h->base, buffer, size, count);
        error != kOk) {
      return error;
    }
  }
  h->pos += *count;
  return kOk;
}

DosError OverlayFileSystem::Write(FileHandle file, std::string_view data) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->writable) return kNotOpenForOutput;
  if (DosError error = Materialize(*h); error != kOk) return error;
  std::string& content = EntryOf(h->key)->data;
  if (content.size() < h->pos + data.size()) {
    content.resize(h->pos + data.size(), '\0');
  }
  std::copy(data.begin(), data.end(), content.begin() + h->pos);
  h->pos += data.size();
  return kOk;
}

DosError OverlayFileSystem::Seek(FileHandle file, std::uint64_t offset) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  h->pos = offset;
  return kOk;
}

DosError OverlayFileSystem::Size(FileHandle file, std::uint64_t* size) {
  *size = 0;
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (Entry* e = EntryOf(h->key)) {
    *size = e->data.size();
    return kOk;
  }
  return h->base == kNoFile ? kOk : base_.Size(h->base, size);
}

DosError OverlayFileSystem::Truncate(FileHandle file) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  if (!h->writable) return kNotOpenForOutput;
  if (DosError error = Materialize(*h); error != kOk) return error;
  std::string& content = EntryOf(h->key)->data;
  if (h->pos < content.size()) content.resize(h->pos);
  return kOk;
}

DosError OverlayFileSystem::Close(FileHandle file) {
  Handle* h = Find(file);
  if (h == nullptr) return kFileNotOpen;
  h->open = false;
  FileHandle base_file = h->base;
  h->base = kNoFile;
  return base_file == kNoFile ? kOk : base_.Close(base_file);
}

DosError OverlayFileSystem::Erase(std::string_view name) {
  std::string key = KeyOf(name);
  if (key.empty()) return kFileNotFound;
  if (Entry* e = EntryOf(key)) {
    if (!e->exists) return kFileNotFound;
  } else if (DosError error = ProbeBase(name); error != kOk) {
    return error;
  } else {
    AddEntry(key, name, true);
  }
  Entry& e = *EntryOf(key);
  e.exists = false;
  e.data.clear();
  return kOk;
}

DosError OverlayFileSystem::Flush(FileHandle file) {
  return Find(file) == nullptr ? kFileNotOpen : kOk;
}

DosError OverlayFileSystem::Rename(std::string_view from, std::string_view to) {
  std::string from_key = KeyOf(from);
  std::string to_key = KeyOf(to);
  if (from_key.empty() || to_key.empty()) return kFileNotFound;
  std::string data;
  if (Entry* e = EntryOf(from_key)) {
    if (!e->exists) return kFileNotFound;
    data = e->data;
  } else if (DosError error = ReadWholeFile(base_, from, &data); error != kOk) {
    return error;
  }
  // A file is never replaced, nor renamed to itself.
  if (Entry* e = EntryOf(to_key)) {
    if (e->exists) return kFileExists;
  } else {
    DosError error = ProbeBase(to);
    if (error == kOk) return kFileExists;
    if (error != kFileNotFound) return error;
    AddEntry(to_key, to, false);
  }
  if (EntryOf(from_key) == nullptr) AddEntry(from_key, from, true);
  Entry& source = *EntryOf(from_key);
  source.exists = false;
  source.data.clear();
  Entry& target = *EntryOf(to_key);
  target.exists = true;
  target.data = std::move(data);
  return kOk;
}

}  // namespace horax
