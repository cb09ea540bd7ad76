// The event log: a DOS text file that grows from run to run, one dated line
// per event. Lines are gathered in memory and written out in blocks; the
// line of a failure report is written through at once.
#ifndef HORAX_RUNTIME_EVENT_LOG_H_
#define HORAX_RUNTIME_EVENT_LOG_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/join.h"

namespace horax {

// dd/mm/yyyy
std::string DateStamp(const DateTime& now);
// hh:mm:ss
std::string TimeStamp(const DateTime& now);
// DateStamp, blank, TimeStamp, blank.
std::string LogPrefix(const DateTime& now);
// The size of a LogPrefix, "dd/mm/yyyy hh:mm:ss ", and of its stamp, the
// same without the blank.
inline constexpr std::size_t kLogPrefixSize = 20;
inline constexpr std::size_t kLogStampSize = 19;
// True, with the date and time in *when (when not null), when `text` begins
// with a stamp: digits, "/", ":" and the blank where DateStamp and TimeStamp
// put them.
bool ReadLogStamp(std::string_view text, DateTime* when = nullptr);
// The same for a whole LogPrefix: the stamp and its blank.
bool ReadLogPrefix(std::string_view text, DateTime* when = nullptr);

// The name under which the monthly job keeps a file of a month:
// STEM-YYYY-MM.EXTENSION for its first copy (`copy` 1), and
// STEM-YYYY-MM-2.EXTENSION, STEM-YYYY-MM-3.EXTENSION, ... for a month
// closed again, so that a kept copy is never written over.
std::string MonthlyCopyName(std::string_view stem, int year, int month,
                            int copy, std::string_view extension);
// The name of the log `log_file` kept for a month: log-YYYY-MM.log (and
// log-YYYY-MM-2.log, ... as MonthlyCopyName) in the log's own directory,
// where it can be renamed to.
std::string KeptLogName(std::string_view log_file, int year, int month,
                        int copy = 1);

class EventLog {
 public:
  EventLog(FileSystem& files, Clock& clock);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog() { Close(); }

  // Opens the log for appending, creating it when missing; returns the
  // error when it can be neither. While it is not open every line is
  // dropped.
  [[nodiscard]] DosError Open(std::string_view name);
  bool is_open() const { return file_ != kNoFile; }

  // Writes LogPrefix and the pieces joined, cut to 255 characters in all.
  // Failures are dropped.
  void Line(std::initializer_list<std::string_view> pieces);
  void Line(std::string_view text) { Line({text}); }
  // A line without prefix.
  void BareLine(std::string_view text);
  // Writes LogPrefix and `text` through to the file at once; its error.
  [[nodiscard]] DosError CheckedLine(std::string_view text);

  // Writes out what is gathered and closes the file.
  void Close();

 private:
  // Puts LogPrefix and the pieces, cut to 255 characters, and a line end
  // into the buffer, which has room for them.
  void Append(bool with_prefix, std::initializer_list<std::string_view> pieces);
  void Flush();

  FileSystem& files_;
  Clock& clock_;
  FileHandle file_ = kNoFile;
  // Lines gathered for one write; the prefix is made once a second.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  DateTime prefix_time_;
  std::string prefix_;
};

}  // namespace horax

#endif  // HORAX_RUNTIME_EVENT_LOG_H_
