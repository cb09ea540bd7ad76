// Sums of a counter over the addresses of a group.
#ifndef HORAX_ACCOUNTING_GROUP_TOTALS_H_
#define HORAX_ACCOUNTING_GROUP_TOTALS_H_

#include <cstdint>
#include <string_view>

#include "accounting/totals_record.h"
#include "config/outcome.h"
#include "config/run_context.h"

namespace horax {

// Sets *sum to the 32-bit sum of the counter `code` selects (TimeOut for 0,
// TimeIn for 1, TotalTime otherwise) over every record of HORAX.DAT whose
// address the mask list selects. Ends the run with exit code 1 when
// HORAX.DAT cannot be opened for reading and writing, or read.
Outcome SumGroupTotals(RunContext& run, std::string_view mask_list,
                       CounterCode code, std::int32_t* sum);

}  // namespace horax

#endif  // HORAX_ACCOUNTING_GROUP_TOTALS_H_
