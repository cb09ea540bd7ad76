// Accounting a session in HORAX.DAT.
#ifndef HORAX_ACCOUNTING_TOTALS_FILE_H_
#define HORAX_ACCOUNTING_TOTALS_FILE_H_

#include <cstdint>

#include "accounting/totals_record.h"
#include "config/outcome.h"
#include "config/run_context.h"

namespace horax {

// Sets *counter to the counter `code` selects in the record of the current
// session's address. The first call of a run, and any call that finds no
// record, adds the session's duration in the direction of `code` first,
// writes the record back (appending a new one at 20 x whole records) and
// logs it. Ends the run with exit code 1 when HORAX.DAT cannot be opened,
// read or written.
Outcome AccountSession(RunContext& run, CounterCode code,
                       std::int32_t* counter);

}  // namespace horax

#endif  // HORAX_ACCOUNTING_TOTALS_FILE_H_
