// Dated log lines, gathered and appended to the event log.
#include "runtime/event_log.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_name.h"
#include "text/number.h"
#include "text/text_file.h"

namespace horax {
namespace {

// Lines are written out in blocks of about this size; a block always has
// room for one more line of 255 characters and its line end.
constexpr std::size_t kFlushSize = 1 << 16;
// A line may start while just under kFlushSize bytes are waiting, so the buffer needs that much
// plus one full line.
constexpr std::size_t kBufferSize = kFlushSize + kMaxText + kLineEnd.size();

// Copies `n` bytes, n at most kMaxText, with a few fixed-size moves where a
// call of memcpy would cost more than the copy: log pieces are short.
inline void CopyShort(char* dst, const char* src, std::size_t n) {
  // The last move is counted from the end and may overlap the loop's. For n = 20 the loop copies
  // bytes 0 to 15 and the last move 4 to 19; for n = 16 the last move does it alone.
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16)
      std::memcpy(dst + i, src + i, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    // Two overlapping moves cover the lengths 8 to 15: for n = 11 they copy bytes 0 to 7 and 3 to
    // 10.
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 0) {
    // For n = 1 all three lines copy the same byte, for n = 2 they touch 0, 1 and 1, for n = 3
    // each byte once.
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

}  // namespace

std::string DateStamp(const DateTime& now) {
  return Join({TwoDigits(now.day), "/", TwoDigits(now.month), "/",
               TwoDigits(now.year)});
}

std::string TimeStamp(const DateTime& now) {
  return Join({TwoDigits(now.hour), ":", TwoDigits(now.minute), ":",
               TwoDigits(now.second)});
}

std::string LogPrefix(const DateTime& now) {
  return Join({DateStamp(now), " ", TimeStamp(now), " "});
}

// Checks the shape only, not the ranges, so "99/99/9999 99:99:99" passes. Text behind the stamp is
// ignored, and `when` may be null if only the answer matters.
bool ReadLogStamp(std::string_view text, DateTime* when) {
  constexpr std::string_view kShape = "00/00/0000 00:00:00";
  static_assert(kShape.size() == kLogStampSize);
  if (text.size() < kLogStampSize) return false;
  for (std::size_t i = 0; i < kLogStampSize; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A '0' in the shape stands for any digit; other characters must match exactly.
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  // Reached only when the whole shape fits, so *when is unchanged after false.
  if (when != nullptr) {
    auto number = [&](std::size_t at, std::size_t digits) {
      int value = 0;
      for (std::size_t i = at; i < at + digits; ++i) {
        value = value * 10 + (text[i] - '0');
      }
      return value;
    };
    *when = DateTime{number(6, 4),  number(3, 2),  number(0, 2),
                     number(11, 2), number(14, 2), number(17, 2)};
  }
  return true;
}

bool ReadLogPrefix(std::string_view text, DateTime* when) {
  // The size is tested first, because the next test reads the character just behind the stamp.
  return text.size() >= kLogPrefixSize && text[kLogStampSize] == ' ' &&
         ReadLogStamp(text, when);
}

// The first copy has no number: stem "log", March 1999 and extension "log" give "log-1999-03.log",
// and copy 2 gives "log-1999-03-2.log".
std::string MonthlyCopyName(std::string_view stem, int year, int month,
                            int copy, std::string_view extension) {
  std::string name = Join(
      {stem, "-", Decimal(year), "-", TwoDigits(static_cast<unsigned>(month))});
  if (copy > 1) name += Join({"-", Decimal(copy)});
  return Join({name, ".", extension});
}

std::string KeptLogName(std::string_view log_file, int year, int month,
                        int copy) {
  // Normalized first, so that the search for '/' finds the end of the directory. The log's own
  // file name is dropped; only its directory goes into the result.
  const std::string log = NormalizeDosName(log_file);
  const std::size_t slash = log.find_last_of('/');
  const std::string directory =
      slash == std::string::npos ? "" : log.substr(0, slash + 1);
  return directory + MonthlyCopyName("log", year, month, copy, "log");
}

EventLog::EventLog(FileSystem& files, Clock& clock)
    : files_(files), clock_(clock) {}

DosError EventLog::Open(std::string_view name) {
  // Writes out what is waiting for the log opened before, whose handle would otherwise be lost.
  Close();
  if (buffer_ == nullptr) buffer_ = std::make_unique<char[]>(kBufferSize);
  return OpenForAppend(files_, name, OpenMode::kOpenOrCreate, &file_);
}

// Needs an open log, whose buffer exists, and used_ below kFlushSize. It makes no check itself;
// Line, BareLine and CheckedLine see to both.
void EventLog::Append(bool with_prefix,
                      std::initializer_list<std::string_view> pieces) {
  char* const start = buffer_.get() + used_;
  char* p = start;
  std::size_t room = kMaxText;
  auto put = [&](std::string_view piece) {
    // Text past kMaxText is cut off silently. The prefix counts toward that limit, the line end
    // does not.
    std::size_t n = std::min(piece.size(), room);
    CopyShort(p, piece.data(), n);
    p += n;
    room -= n;
  };
  if (with_prefix) {
    DateTime now = clock_.Now();
    // Lines often share a second, so the prefix is composed again only when the time differs from
    // that of the last one.
    if (prefix_.empty() || !(now == prefix_time_)) {
      prefix_ = LogPrefix(now);
      prefix_time_ = now;
    }
    put(prefix_);
  }
  for (std::string_view piece : pieces) put(piece);
  std::memcpy(p, kLineEnd.data(), kLineEnd.size());
  used_ += static_cast<std::size_t>(p - start) + kLineEnd.size();
}

void EventLog::Line(std::initializer_list<std::string_view> pieces) {
  if (!is_open()) return;
  Append(true, pieces);
  // Flushing right after the line keeps used_ below kFlushSize for the next one.
  if (used_ >= kFlushSize) Flush();
}

void EventLog::BareLine(std::string_view text) {
  if (!is_open()) return;
  Append(false, {text});
  if (used_ >= kFlushSize) Flush();
}

DosError EventLog::CheckedLine(std::string_view text) {
  if (!is_open()) return kOk;  // a log that could not be opened drops all
  // Earlier lines go out first, with their errors ignored, so the error returned belongs to this
  // line alone.
  Flush();
  Append(true, {text});
  DosError error = files_.Write(file_, std::string_view(buffer_.get(), used_));
  used_ = 0;
  return error;
}

void EventLog::Flush() {
  if (is_open() && used_ > 0) {
    IgnoreError(files_.Write(file_, std::string_view(buffer_.get(), used_)));
  }
  // Reset even after a failed write: those lines are lost, but the buffer has room again and
  // nothing is written twice.
  used_ = 0;
}

void EventLog::Close() {
  if (!is_open()) return;
  // Must come before the file is closed, since Flush writes through file_.
  Flush();
  IgnoreError(files_.Close(file_));
  // Marks the log as closed, so a second Close does nothing and later lines are dropped.
  file_ = kNoFile;
}

}  // namespace horax
