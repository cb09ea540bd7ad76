// A file held in memory, for the file layers that keep files there.
#ifndef HORAX_PLATFORM_MEMORY_FILE_H_
#define HORAX_PLATFORM_MEMORY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace horax {

// The bytes of a file, read, written and cut at a position as a handle
// does it. The position is the handle's.
struct MemoryFile {
  std::string bytes;

  // Copies up to `size` bytes from `pos` into `buffer`; the number copied,
  // fewer at the end of the file and none past it.
  std::size_t ReadAt(std::uint64_t pos, char* buffer, std::size_t size) const;
  // Writes `data` at `pos`; a gap between the end of the file and `pos` is
  // filled with zero bytes, as a real file's gap reads.
  void WriteAt(std::uint64_t pos, std::string_view data);
  // Makes the file `pos` bytes long: cut there, or grown with zero bytes.
  void CutAt(std::uint64_t pos);
};

}  // namespace horax

#endif  // HORAX_PLATFORM_MEMORY_FILE_H_
