// RESET: a new accounting period.
#ifndef HORAX_LIMITS_RESET_H_
#define HORAX_LIMITS_RESET_H_

#include <string_view>

#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Where the immediate checks of RESET say it stopped: in the deletion, and
// in the recreation of negated lists.
inline constexpr std::string_view kResetLimitsLocation = "ResetLimits";
inline constexpr std::string_view kRecreateNegatedListsLocation =
    "RecreateNegatedLists";

// Erases every list file that a LIST or !LIST line of HORAX.LIM names and
// HORAX.DAT, then creates the negated lists afresh. A file that is not
// there is passed over, and so is a HORAX.LIM that is missing (the
// recreation then stops the run). A file that is there and cannot be
// erased, or a HORAX.LIM that cannot be read, does not stop the deletion
// of the rest or the recreation, but the run then ends with its error
// under the immediate check ("Runtime error 005 at ResetLimits."): a period
// that was not reset never passes for one that was.
Outcome ResetLimits(RunContext& run);

// Erases the file and logs it when it was erased; the error of the erase.
DosError DeleteFileLogged(RunContext& run, std::string_view name);

// Creates every negated list that HORAX.LIM names and that is missing, each
// holding the line "All"; every file operation under the immediate check.
Outcome RecreateNegatedLists(RunContext& run);

}  // namespace horax

#endif  // HORAX_LIMITS_RESET_H_
