// RESET: a new accounting period.
#ifndef HORAX_LIMITS_RESET_H_
#define HORAX_LIMITS_RESET_H_

#include <string_view>

#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Where the immediate check of RESET's recreation of negated lists says it
// stopped.
inline constexpr std::string_view kRecreateNegatedListsLocation =
    "RecreateNegatedLists";

// Erases every list file that a LIST or !LIST line of HORAX.LIM names and
// HORAX.DAT, then creates the negated lists afresh. Failures to erase are
// passed over; the recreation is under the immediate check.
Outcome ResetLimits(RunContext& run);

// Erases the file and logs it when it was erased; failures are dropped.
void DeleteFileLogged(RunContext& run, std::string_view name);

// Creates every negated list that HORAX.LIM names and that is missing, each
// holding the line "All"; every file operation under the immediate check.
Outcome RecreateNegatedLists(RunContext& run);

}  // namespace horax

#endif  // HORAX_LIMITS_RESET_H_
