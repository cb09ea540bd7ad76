// Looking for the last RESET in the event log, from its end.
#include "usage/period_start.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace horax {
namespace {

// What a RESET run logs first, after the log's own stamp.
constexpr std::string_view kResetLine = "Reseting limits...";
// "dd/mm/yyyy hh:mm:ss ", the stamp in front of every line of the log.
constexpr std::size_t kStampSize = 20;
constexpr std::size_t kBlockSize = 1 << 16;

bool IsStamp(std::string_view text) {
  if (text.size() < kStampSize) return false;
  constexpr std::string_view kShape = "00/00/0000 00:00:00 ";
  for (std::size_t i = 0; i < kStampSize; ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

bool LineStartsAt(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

// The stamp of the last "Reseting limits..." line in `text`; empty when
// there is none. Unless `starts_line`, the text may begin in the middle of
// a line, and its beginning is no line's.
std::string LastReset(std::string_view text, bool starts_line = true) {
  std::size_t pos = std::string_view::npos;
  for (;;) {
    std::size_t found = text.rfind(kResetLine, pos);
    if (found == std::string_view::npos) return "";
    if (found >= kStampSize) {
      std::size_t start = found - kStampSize;
      if ((start > 0 || starts_line) && LineStartsAt(text, start) &&
          IsStamp(text.substr(start))) {
        return std::string(text.substr(start, kStampSize - 1));
      }
    }
    if (found == 0) return "";
    pos = found - 1;
  }
}

std::string FirstStamp(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (LineStartsAt(text, at) && IsStamp(text.substr(at))) {
      return std::string(text.substr(at, kStampSize - 1));
    }
  }
  return "";
}

}  // namespace

PeriodStart PeriodStartIn(std::string_view content) {
  PeriodStart start;
  start.stamp = LastReset(content);
  if (!start.stamp.empty()) {
    start.source = PeriodStart::Source::kReset;
    return start;
  }
  start.stamp = FirstStamp(content.substr(0, kBlockSize));
  if (!start.stamp.empty()) start.source = PeriodStart::Source::kLogBegin;
  return start;
}

PeriodStart FindPeriodStart(FileSystem& files, std::string_view log_file) {
  PeriodStart start;
  ScopedFile file(files);
  DosError error = files.Open(log_file, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return start;
  start.error = error;
  std::uint64_t size = 0;
  if (error == kOk) start.error = files.Size(file.get(), &size);
  if (start.error != kOk) return start;
  // Blocks from the end, each with the start of the one after it, so that
  // a line cut by a block's end is found whole in the block before.
  const std::size_t overlap = kStampSize + kResetLine.size();
  std::unique_ptr<char[]> block(new char[kBlockSize + overlap]);
  std::uint64_t end = size;
  std::size_t carried = 0;
  while (end > 0) {
    std::uint64_t begin = end > kBlockSize ? end - kBlockSize : 0;
    std::size_t length = static_cast<std::size_t>(end - begin);
    std::memmove(block.get() + length, block.get(), carried);
    std::size_t count = 0;
    if (DosError e = files.Seek(file.get(), begin); e != kOk) {
      start.error = e;
      return start;
    }
    if (DosError e = files.Read(file.get(), block.get(), length, &count);
        e != kOk || count != length) {
      start.error = e != kOk ? e : kReadPastEnd;
      return start;
    }
    // A line found here begins in this block: one that begins in the
    // carried piece fits in the block after, where nothing was found. One
    // that may begin at the block's start is looked at with the block
    // before, which carries it.
    std::string stamp =
        LastReset(std::string_view(block.get(), length + carried), begin == 0);
    if (!stamp.empty()) {
      start.source = PeriodStart::Source::kReset;
      start.stamp = stamp;
      return start;
    }
    carried = std::min(overlap, length);
    end = begin;
  }
  // No RESET: the first dated line.
  std::size_t head =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockSize));
  std::size_t count = 0;
  if (files.Seek(file.get(), 0) == kOk &&
      files.Read(file.get(), block.get(), head, &count) == kOk) {
    start.stamp = FirstStamp(std::string_view(block.get(), count));
    if (!start.stamp.empty()) start.source = PeriodStart::Source::kLogBegin;
  }
  return start;
}

}  // namespace horax
