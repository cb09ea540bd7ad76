// Text for the console gathered and written in large pieces, as a view of
// hundreds of thousands of lines needs, with the console's own line end,
// and colours only where the console shows them.
#ifndef HORAX_USAGE_CONSOLE_BUFFER_H_
#define HORAX_USAGE_CONSOLE_BUFFER_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace horax {

class ConsoleBuffer {
 public:
  explicit ConsoleBuffer(Console& console);
  // Writes what is left.
  ~ConsoleBuffer();
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  void Add(std::string_view text);
  void EndLine() { Add(line_end_); }
  // The console's own line end.
  std::string_view line_end() const { return line_end_; }
  void Line(std::string_view text) {
    Add(text);
    EndLine();
  }
  // Text from here on in `colour`, where the console shows colours.
  void Colour(int colour);
  bool colours() const { return colours_; }

  // Writes what is gathered. After a write fails nothing more is written:
  // the reader went away or the disk is full.
  void Flush();
  // The error of the first write that failed.
  DosError error() const { return error_; }

  // Room to write up to `size` characters directly at the end; Commit(end)
  // keeps what was written up to `end`.
  char* Reserve(std::size_t size);
  void Commit(char* end) {
    used_ = static_cast<std::size_t>(end - data_.get());
  }

 private:
  Console& console_;
  std::string line_end_;
  bool colours_;
  std::size_t capacity_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  DosError error_ = kOk;
};

}  // namespace horax

#endif  // HORAX_USAGE_CONSOLE_BUFFER_H_
