// Gathering console text.
#include "usage/console_buffer.h"

namespace horax {
namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

ConsoleBuffer::ConsoleBuffer(Console& console)
    : console_(console),
      line_end_(console.LineEnd()),
      colours_(console.ShowsColours()) {
  buffer_.reserve(kFlushSize + 4096);
}

ConsoleBuffer::~ConsoleBuffer() { Flush(); }

void ConsoleBuffer::Add(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ConsoleBuffer::EndLine() {
  buffer_.append(line_end_);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ConsoleBuffer::Colour(int colour) {
  if (!colours_) return;
  Flush();
  if (error_ == kOk) error_ = console_.SetColour(colour);
}

void ConsoleBuffer::Flush() {
  if (error_ == kOk && !buffer_.empty()) error_ = console_.Write(buffer_);
  buffer_.clear();
}

char* ConsoleBuffer::Reserve(std::size_t size) {
  reserved_ = buffer_.size();
  buffer_.resize(reserved_ + size);
  return buffer_.data() + reserved_;
}

void ConsoleBuffer::Commit(char* end) {
  buffer_.resize(static_cast<std::size_t>(end - buffer_.data()));
  if (buffer_.size() >= kFlushSize) Flush();
}

}  // namespace horax
