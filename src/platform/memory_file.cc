// Reads, writes and cuts of a file in memory.
#include "platform/memory_file.h"

#include <algorithm>

namespace horax {

std::size_t MemoryFile::ReadAt(std::uint64_t pos, char* buffer,
                               std::size_t size) const {
  if (pos >= bytes.size()) return 0;
  std::size_t count = std::min<std::size_t>(size, bytes.size() - pos);
  std::copy_n(bytes.data() + pos, count, buffer);
  return count;
}

void MemoryFile::WriteAt(std::uint64_t pos, std::string_view data) {
  if (data.empty()) return;  // nothing written, nothing grows
  if (bytes.size() < pos + data.size()) bytes.resize(pos + data.size(), '\0');
  std::copy(data.begin(), data.end(), bytes.begin() + pos);
}

void MemoryFile::CutAt(std::uint64_t pos) { bytes.resize(pos, '\0'); }

}  // namespace horax
