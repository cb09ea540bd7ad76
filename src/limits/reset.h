// RESET: a new accounting period, and when the current one began.
#ifndef HORAX_LIMITS_RESET_H_
#define HORAX_LIMITS_RESET_H_

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Where the immediate checks of RESET say it stopped: in the deletion, and
// in the recreation of negated lists.
inline constexpr std::string_view kResetLimitsLocation = "ResetLimits";
inline constexpr std::string_view kRecreateNegatedListsLocation =
    "RecreateNegatedLists";
inline constexpr std::string_view kCreateNegatedListLocation =
    "CreateNegatedList";
// The log line a RESET begins with (spelt so since the first HORAX): the
// start of a new period for whoever reads the log back.
inline constexpr std::string_view kResetLogLine = "Reseting limits...";

// What stopped a RESET.
enum class ResetStep {
  kNone,
  kDelete,      // a list file or HORAX.DAT that is there was not erased
  kReadRules,   // HORAX.LIM could not be opened, read or closed
  kMakeNegated  // a negated list could not be made anew
};

struct ResetResult {
  DosError error = kOk;
  // The system's words for the error as the failure met it (ErrorText).
  std::string error_text;
  ResetStep step = ResetStep::kNone;
  std::string file;  // the file of the failure
  // Where the immediate check of `horax RESET` names it.
  std::string_view location;
};

// Erases every list file that a LIST or !LIST line of HORAX.LIM names and
// HORAX.DAT, then creates the negated lists afresh. A file that is not
// there is passed over, and so is a HORAX.LIM that is missing (the
// recreation then stops the run). A file that is there and cannot be
// erased, or a HORAX.LIM that cannot be read, does not stop the deletion
// of the rest or the recreation, but the run then ends with its error
// under the immediate check ("Runtime error 005 at ResetLimits."): a period
// that was not reset never passes for one that was.
Outcome ResetLimits(RunContext& run);

// ResetLimits, its log and console lines included, telling what stopped it
// instead of ending the run: the failure of the recreation when there is
// one, otherwise the first of the deletion.
ResetResult ResetPeriod(RunContext& run);

// Erases the file and logs it when it was erased; the error of the erase.
DosError DeleteFileLogged(RunContext& run, std::string_view name);

// Creates every negated list that HORAX.LIM names and that is missing, each
// holding the line "All"; every file operation under the immediate check.
Outcome RecreateNegatedLists(RunContext& run);

// When the accounting period began: the last RESET that the event log
// tells of. A log kept by the monthly job leaves a new one that begins with
// that RESET; one that tells of none at least tells when it began.
struct PeriodStart {
  enum class Source {
    kReset,     // the log's last kResetLogLine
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

#endif  // HORAX_LIMITS_RESET_H_
