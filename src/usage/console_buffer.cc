// Gathering console text.
#include "usage/console_buffer.h"

#include <algorithm>

namespace horax {
namespace {

// Half of the first capacity: a buffer below this size still has as much room again for the next
// piece before it must be written.
constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

ConsoleBuffer::ConsoleBuffer(Console& console)
    : console_(console),
      line_end_(console.LineEnd()),
      colours_(console.ShowsColours()),
      capacity_(2 * kFlushSize),
      data_(new char[capacity_]) {}

ConsoleBuffer::~ConsoleBuffer() { Flush(); }

char* ConsoleBuffer::Reserve(std::size_t size) {
  if (used_ >= kFlushSize || used_ + size > capacity_) Flush();
  // The test above has already flushed here, as a size over the capacity also fails it, so
  // replacing the buffer loses no text.
  if (size > capacity_) {
    capacity_ = size;
    data_.reset(new char[capacity_]);
  }
  return data_.get() + used_;
}

void ConsoleBuffer::Add(std::string_view text) {
  char* at = Reserve(text.size());
  std::copy(text.begin(), text.end(), at);
  Commit(at + text.size());
}

void ConsoleBuffer::Colour(int colour) {
  if (!colours_) return;
  Flush();
  if (error_ == kOk) error_ = console_.SetColour(colour);
}

void ConsoleBuffer::Flush() {
  if (error_ == kOk && used_ > 0) {
    error_ = console_.Write(std::string_view(data_.get(), used_));
  }
  // Dropped even after a failure, so later text cannot pile up.
  used_ = 0;
}

}  // namespace horax
