// Sums of a counter over the addresses of a group.
#ifndef HORAX_ACCOUNTING_GROUP_TOTALS_H_
#define HORAX_ACCOUNTING_GROUP_TOTALS_H_

#include <cstdint>
#include <string_view>

#include "accounting/totals_record.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Sets *sum to the 32-bit sum of `counter` over every record of HORAX.DAT
// whose address the mask list, completed from `own`, selects. Ends the run
// with exit code 1 when HORAX.DAT cannot be opened for reading and writing,
// or read.
Outcome SumGroupTotals(RunContext& run, std::string_view mask_list,
                       const NodeAddress& own, Counter counter,
                       std::int32_t* sum);

}  // namespace horax

#endif  // HORAX_ACCOUNTING_GROUP_TOTALS_H_
