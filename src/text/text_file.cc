// Reading DOS text lines and appending to DOS text files.
#include "text/text_file.h"

#include <algorithm>
#include <cstring>

namespace horax {
namespace {

constexpr std::size_t kReadBlock = 16384;
constexpr std::uint64_t kEndMarkWindow = 128;

}  // namespace

TextReader::TextReader(FileSystem& files, FileHandle file, LineEnds ends)
    : files_(&files), file_(file), ends_(ends) {}

TextReader::TextReader(std::string_view text, LineEnds ends)
    : ends_(ends), buffer_(text), exhausted_(true) {}

bool TextReader::Fill() {
  if (pos_ < buffer_.size()) return true;
  if (exhausted_) return false;
  buffer_.resize(kReadBlock);
  std::size_t count = 0;
  DosError error = files_->Read(file_, buffer_.data(), kReadBlock, &count);
  buffer_.resize(error == kOk ? count : 0);
  pos_ = 0;
  if (error != kOk) error_ = error;
  if (error != kOk || count < kReadBlock) exhausted_ = true;
  return !buffer_.empty();
}

bool TextReader::AtEnd() { return !Fill() || buffer_[pos_] == kCtrlZ; }

std::string TextReader::ReadLine() {
  std::string line;
  line_ended_ = false;
  while (Fill()) {
    // Take the run of ordinary characters up to the next line end or
    // Ctrl-Z.
    const char* start = buffer_.data() + pos_;
    std::size_t left = buffer_.size() - pos_;
    std::size_t run = 0;
    // An LF ends a line of its own only where any line end counts.
    const char other_end = ends_ == LineEnds::kAny ? '\n' : '\r';
    while (run < left && start[run] != '\r' && start[run] != other_end &&
           start[run] != kCtrlZ) {
      ++run;
    }
    if (line.size() < kMaxText) {
      line.append(start, std::min(run, kMaxText - line.size()));
    }
    pos_ += run;
    if (run == left) continue;  // the line goes on in the next block
    line_ended_ = true;
    if (buffer_[pos_] == kCtrlZ) break;
    // A CR, and the LF behind it; or an LF alone.
    if (buffer_[pos_++] == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
    break;
  }
  return line;
}

DosError OpenForAppend(FileSystem& files, std::string_view name, OpenMode mode,
                       FileHandle* file) {
  ScopedFile f(files);
  if (DosError e = files.Open(name, mode, f.out()); e != kOk) return e;
  std::uint64_t size = 0;
  if (DosError e = files.Size(f.get(), &size); e != kOk) return e;
  std::uint64_t start = size > kEndMarkWindow ? size - kEndMarkWindow : 0;
  std::uint64_t end = size;
  if (size > 0) {
    char tail[kEndMarkWindow];
    std::size_t count = 0;
    if (DosError e = files.Seek(f.get(), start); e != kOk) return e;
    if (DosError e = files.Read(f.get(), tail, size - start, &count);
        e != kOk) {
      return e;
    }
    if (const void* mark = std::memchr(tail, kCtrlZ, count)) {
      end = start +
            static_cast<std::uint64_t>(static_cast<const char*>(mark) - tail);
    }
  }
  if (DosError e = files.Seek(f.get(), end); e != kOk) return e;
  if (end < size) {
    if (DosError e = files.Truncate(f.get()); e != kOk) return e;
  }
  *file = f.Release();
  return kOk;
}

}  // namespace horax
