// Accounting a session in HORAX.DAT.
#ifndef HORAX_ACCOUNTING_TOTALS_FILE_H_
#define HORAX_ACCOUNTING_TOTALS_FILE_H_

#include <cstdint>
#include <string_view>

#include "accounting/totals_record.h"
#include "history/session.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// The failure report of a HORAX.DAT that cannot be opened.
inline constexpr std::string_view kTotalsOpenError = "Error opening HORAX.DAT";

// The session's record in HORAX.DAT during one run: whether the session has
// been added yet, and at which index.
struct SessionTotals {
  bool added = false;
  std::uint64_t index = 0;
};

// Sets *value to `counter` of the record of the session's address. The
// first call of a run, and any call that finds no record, first adds the
// session's seconds to the counter of its direction and to the total time,
// writes the record back (appending a new one at 20 x whole records), logs
// it and notes it in *totals. Ends the run with exit code 1 when HORAX.DAT
// cannot be opened, read or written.
Outcome AccountSession(RunContext& run, const Session& session, Counter counter,
                       SessionTotals* totals, std::int32_t* value);

}  // namespace horax

#endif  // HORAX_ACCOUNTING_TOTALS_FILE_H_
