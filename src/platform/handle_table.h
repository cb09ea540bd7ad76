// The open files of a file layer, by handle.
#ifndef HORAX_PLATFORM_HANDLE_TABLE_H_
#define HORAX_PLATFORM_HANDLE_TABLE_H_

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace horax {

// Slots for open files: a handle is the number of its slot, and the slot
// of a closed file goes to the next file opened, as DOS reuses handles.
template <class File>
class HandleTable {
 public:
  // The open file of `handle`; null for a handle that was closed or never
  // given out.
  File* Find(FileHandle handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= slots_.size() ||
        !slots_[handle].has_value()) {
      return nullptr;
    }
    return &*slots_[handle];
  }

  // The handle of `file`: the first free slot.
  FileHandle Add(File file) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].has_value()) {
        slots_[i] = std::move(file);
        return static_cast<FileHandle>(i);
      }
    }
    slots_.push_back(std::move(file));
    return static_cast<FileHandle>(slots_.size() - 1);
  }

  // Takes the file out of its slot, which is free from then on; nothing
  // for a handle that is not open.
  std::optional<File> Release(FileHandle handle) {
    File* file = Find(handle);
    if (file == nullptr) return std::nullopt;
    std::optional<File> released = std::move(*file);
    slots_[handle].reset();
    return released;
  }

  // Calls `visit` with each open file.
  template <class Visit>
  void ForEach(Visit visit) {
    for (std::optional<File>& slot : slots_) {
      if (slot.has_value()) visit(*slot);
    }
  }

 private:
  std::vector<std::optional<File>> slots_;
};

}  // namespace horax

#endif  // HORAX_PLATFORM_HANDLE_TABLE_H_
