// When the accounting period began: the last RESET that the event log
// tells of. A log rotated by the monthly job begins with that RESET; one
// that tells of none at least tells when it began.
#ifndef HORAX_USAGE_PERIOD_START_H_
#define HORAX_USAGE_PERIOD_START_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

struct PeriodStart {
  enum class Source {
    kReset,     // the log's last "Reseting limits..." line
    kLogBegin,  // no RESET in the log: its first dated line
    kUnknown,   // no log, or none with a dated line
  };
  Source source = Source::kUnknown;
  std::string stamp;     // "dd/mm/yyyy hh:mm:ss"
  DosError error = kOk;  // of reading the log; a missing log is none
};

// Reads the log `log_file` from its end back to the last RESET, as much as
// it held when opened (runs may append to it meanwhile).
PeriodStart FindPeriodStart(FileSystem& files, std::string_view log_file);

// The same in a log's content.
PeriodStart PeriodStartIn(std::string_view content);

}  // namespace horax

#endif  // HORAX_USAGE_PERIOD_START_H_
