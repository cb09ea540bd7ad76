// The in-memory overlay of a file layer.
#include "platform/overlay_file_system.h"

#include <utility>

#include "platform/dos_name.h"
#include "platform/file_content.h"

namespace horax {
namespace {

// Serves files from a base layer opened read-only and keeps what is changed in memory, keyed by
// DosNameKey. A key sits in changes_ once its file was changed and in unchanged_ while the file is
// only read through, not in both. Open looks in changes_ first and asks the base only about names
// without a change. Write and Truncate call Materialize, which copies the base file into the
// Content its handles share. An entry in changes_ whose content is null marks a file that is gone
// and hides the base's file of that name.
bool MustExist(OpenMode mode) {
  return mode == OpenMode::kReadOnly || mode == OpenMode::kReadWrite;
}

}  // namespace

std::vector<OverlayFiles::ChangedFile> OverlayFiles::ChangedFiles() const {
  std::vector<ChangedFile> files;
  for (const std::string& key : order_) {
    const Change& c = changes_.at(key);
    files.push_back(ChangedFile{c.name, c.existed, c.content != nullptr,
                                c.content ? c.content->memory.bytes : ""});
  }
  return files;
}

OverlayFiles::Change* OverlayFiles::ChangeOf(const std::string& key) {
  auto it = changes_.find(key);
  return it == changes_.end() ? nullptr : &it->second;
}

// Call it once per key: a second call would list the key twice in order_ and overwrite what the
// first recorded.
OverlayFiles::Change& OverlayFiles::AddChange(const std::string& key,
                                              const std::string& name,
                                              bool existed) {
  order_.push_back(key);
  Change& c = changes_[key];
  c = Change{name, existed, nullptr};
  auto it = unchanged_.find(key);
  if (it != unchanged_.end()) {
    c.content = std::move(it->second);
    unchanged_.erase(it);
  }
  return c;
}

DosError OverlayFiles::ProbeBase(const std::string& name) {
  FileHandle file = kNoFile;
  DosError error = base_.Open(name, OpenMode::kReadOnly, &file);
  if (error == kOk) IgnoreError(base_.Close(file));
  return error;
}

DosError OverlayFiles::Materialize(File& file) {
  Content& content = *file.content;
  if (content.in_memory) return kOk;
  std::string bytes;
  // The whole file is read before anything is recorded, so a failed read leaves the file unchanged
  // in the overlay.
  if (DosError e = base_.Seek(file.base, 0); e != kOk) return e;
  if (DosError e = ReadToEnd(base_, file.base, &bytes); e != kOk) return e;
  // The first change of the file under its name; a file erased or renamed
  // away while this handle was open changes without one.
  auto it = unchanged_.find(file.key);
  if (it != unchanged_.end() && it->second == file.content) {
    AddChange(file.key, file.name, true);
  }
  content.memory.bytes = std::move(bytes);
  content.in_memory = true;
  return kOk;
}

DosError OverlayFiles::Open(const std::string& name, OpenMode mode,
                            File* file) {
  const std::string key = DosNameKey(name);
  *file = File{key, name, nullptr, 0, kNoFile};
  auto make_new = [] {
    auto content = std::make_shared<Content>();
    content->in_memory = true;
    return content;
  };
  if (Change* c = ChangeOf(key)) {
    if (c->content == nullptr) {
      if (MustExist(mode)) return kFileNotFound;
      // An erased name is made anew: `existed` keeps its first value, and handles still open on
      // the erased file keep their old Content.
      c->content = make_new();
    } else if (mode == OpenMode::kCreateNew) {
      return kFileExists;
    }
    file->content = c->content;
    return kOk;
  }

  FileHandle base_file = kNoFile;
  DosError error = base_.Open(name, OpenMode::kReadOnly, &base_file);
  if (error == kOk) {
    if (mode == OpenMode::kCreateNew) {
      IgnoreError(base_.Close(base_file));
      return kFileExists;
    }
    // One Content for all handles reading a base file through, so the first write by one of them
    // reaches the rest.
    std::shared_ptr<Content>& unchanged = unchanged_[key];
    if (unchanged == nullptr) unchanged = std::make_shared<Content>();
    file->content = unchanged;
    file->base = base_file;
    return kOk;
  }
  // Missing from a directory that exists: a creating open makes it.
  if (error != kFileNotFound || MustExist(mode)) return error;
  AddChange(key, name, false).content = make_new();
  file->content = ChangeOf(key)->content;
  return kOk;
}

DosError OverlayFiles::Read(File& file, char* buffer, std::size_t size,
                            std::size_t* count) {
  if (file.content->in_memory) {
    *count = file.content->memory.ReadAt(file.pos, buffer, size);
  } else {
    // Seek only sets file.pos, so the base handle is moved to it before each read.
    if (DosError e = base_.Seek(file.base, file.pos); e != kOk) return e;
    if (DosError e = base_.Read(file.base, buffer, size, count); e != kOk) {
      return e;
    }
  }
  file.pos += *count;
  return kOk;
}

DosError OverlayFiles::Write(File& file, std::string_view data) {
  if (DosError e = Materialize(file); e != kOk) return e;
  // Past the end the gap is zero-filled: with file.pos 6 in a 4-byte file, writing one byte makes
  // it 7 bytes long.
  file.content->memory.WriteAt(file.pos, data);
  file.pos += data.size();
  return kOk;
}

DosError OverlayFiles::Seek(File& file, std::uint64_t offset) {
  file.pos = offset;
  return kOk;
}

DosError OverlayFiles::Size(File& file, std::uint64_t* size) {
  if (!file.content->in_memory) return base_.Size(file.base, size);
  *size = file.content->memory.bytes.size();
  return kOk;
}

DosError OverlayFiles::Truncate(File& file) {
  if (DosError e = Materialize(file); e != kOk) return e;
  file.content->memory.CutAt(file.pos);
  return kOk;
}

DosError OverlayFiles::OpenTemporary(File* file) {
  // Entered in neither map, so ChangedFiles does not list it, and in memory from the start, so no
  // base handle is needed.
  auto content = std::make_shared<Content>();
  content->in_memory = true;
  *file = File{"", "", std::move(content), 0, kNoFile};
  return kOk;
}

DosError OverlayFiles::Close(File& file) {
  // The base handle outlives the move of the content into memory and is closed here in either
  // case.
  return file.base == kNoFile ? kOk : base_.Close(file.base);
}

DosError OverlayFiles::Erase(const std::string& name) {
  const std::string key = DosNameKey(name);
  if (Change* c = ChangeOf(key)) {
    if (c->content == nullptr) return kFileNotFound;
    // The entry stays, without content; removing it would let the base's file show through again.
    c->content = nullptr;
    return kOk;
  }
  if (DosError error = ProbeBase(name); error != kOk) return error;
  // The handles reading the file through keep it, as it was.
  AddChange(key, name, true).content = nullptr;
  return kOk;
}

DosError OverlayFiles::Rename(const std::string& from, const std::string& to) {
  return Move(from, to, false);
}

DosError OverlayFiles::Replace(const std::string& from, const std::string& to) {
  return Move(from, to, true);
}

DosError OverlayFiles::Move(const std::string& from, const std::string& to,
                            bool replace) {
  const std::string from_key = DosNameKey(from);
  const std::string to_key = DosNameKey(to);
  std::string bytes;
  // An unchanged source is read whole first, so that a failed read ends the move before any entry
  // is touched.
  if (Change* c = ChangeOf(from_key)) {
    if (c->content == nullptr) return kFileNotFound;
  } else if (DosError e = ReadWholeFile(base_, from, &bytes); e != kOk) {
    return e;
  }
  // Rename never replaces a file; nothing is renamed to itself.
  if (from_key == to_key) return replace ? kOk : kFileExists;
  if (Change* c = ChangeOf(to_key)) {
    if (c->content != nullptr && !replace) return kFileExists;
  } else {
    DosError error = ProbeBase(to);
    if (error == kOk && !replace) return kFileExists;
    // kFileNotFound means the directory exists and the name is free; another error, such as a
    // missing directory, ends the move.
    if (error != kOk && error != kFileNotFound) return error;
    AddChange(to_key, to, error == kOk);
  }
  Change* source = ChangeOf(from_key);
  if (source == nullptr) {
    // The handles reading the file through go along with it.
    source = &AddChange(from_key, from, true);
    if (source->content == nullptr)
      source->content = std::make_shared<Content>();
    source->content->memory.bytes = std::move(bytes);
    source->content->in_memory = true;
  }
  // Handles open on `from` share this Content and follow it to the new name. Renaming an unchanged
  // A.TXT to a free B.TXT leaves B.TXT with the bytes and A.TXT without content, listed in that
  // order in order_.
  ChangeOf(to_key)->content = std::move(source->content);
  source->content = nullptr;
  return kOk;
}

}  // namespace horax
