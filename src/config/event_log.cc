// Dated log lines, gathered and appended to the event log.
#include "config/event_log.h"

#include <algorithm>

#include "text/number.h"
#include "text/text_file.h"

namespace horax {
namespace {

// Line writes the buffer out once it has grown to 65,536 bytes. BareLine makes no such check, so
// what it adds waits for a later Line, CheckedLine, Flush or Close.
constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

Str255 DateStamp(const DateTime& now) {
  return Join({TwoDigits(now.day), "/", TwoDigits(now.month), "/",
               TwoDigits(now.year)});
}

Str255 TimeStamp(const DateTime& now) {
  return Join({TwoDigits(now.hour), ":", TwoDigits(now.minute), ":",
               TwoDigits(now.second)});
}

Str255 LogPrefix(const DateTime& now) {
  return Join({DateStamp(now), " ", TimeStamp(now), " "});
}

DosError EventLog::Open(std::string_view name) {
  // Closing first writes the lines still gathered to the old file before its handle is replaced.
  Close();
  return OpenForAppend(files_, name, OpenMode::kOpenOrCreate, &file_);
}

void EventLog::AppendPrefix() {
  DateTime now = clock_.Now();
  // The prefix is composed again only when the clock reading changes; a size of 0 forces it too.
  if (prefix_size_ == 0 || !(now == prefix_time_)) {
    Str255 prefix = LogPrefix(now);
    prefix_size_ = std::min(prefix.size(), sizeof prefix_);
    std::copy_n(prefix.data(), prefix_size_, prefix_);
    prefix_time_ = now;
  }
  buffer_.append(prefix_, prefix_size_);
}

void EventLog::Line(std::initializer_list<std::string_view> pieces) {
  if (!is_open()) return;
  std::size_t start = buffer_.size();
  AppendPrefix();
  for (std::string_view piece : pieces) {
    // The limit covers prefix and pieces together, without the line end. The inner min keeps the
    // unsigned subtraction from wrapping.
    std::size_t room = kMaxText - std::min(kMaxText, buffer_.size() - start);
    if (room == 0) break;
    buffer_.append(piece.substr(0, room));
  }
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kFlushSize) Flush();
}

void EventLog::BareLine(std::string_view text) {
  if (!is_open()) return;
  buffer_.append(text.substr(0, kMaxText));
  buffer_.append(kLineEnd);
}

DosError EventLog::CheckedLine(std::string_view text) {
  if (!is_open()) return kOk;  // a log that could not be opened drops all
  // Emptying the buffer first leaves this line alone in it, so buffer_.size() below is the length
  // of this line and the returned error belongs to it.
  Flush();
  AppendPrefix();
  std::size_t room = kMaxText - std::min(kMaxText, buffer_.size());
  buffer_.append(text.substr(0, room));
  buffer_.append(kLineEnd);
  DosError error = files_.Write(file_, buffer_);
  buffer_.clear();
  return error;
}

void EventLog::Flush() {
  if (is_open() && !buffer_.empty()) (void)files_.Write(file_, buffer_);
  // Lines whose write failed are dropped, not tried again.
  buffer_.clear();
}

void EventLog::Close() {
  if (!is_open()) return;
  Flush();
  (void)files_.Close(file_);
  file_ = kNoFile;
}

}  // namespace horax
