// The monthly reports that the monthly job keeps in the node directory:
// "horax STAT" run at the end of a month, its HORAX.STA kept as
// stat-YYYY-MM.sta (stat-YYYY-MM-2.sta, ... for a month closed again).
// Read back for the page's past months.
#ifndef HORAX_USAGE_KEPT_REPORTS_H_
#define HORAX_USAGE_KEPT_REPORTS_H_

#include <string>
#include <vector>

#include "accounting/totals_record.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/finding.h"

namespace horax {

inline constexpr int kKeptMonths = 12;
// The copies of one month looked for, at most.
inline constexpr int kMostKeptCopies = 99;

struct KeptReport {
  int year = 0;
  int month = 0;
  int copy = 1;      // 2 and on for a month closed again
  std::string name;  // KeptReportName(year, month, copy)
  std::vector<TotalsRecord> rows;
};

// Reads the reports of the twelve months before the month of `now`, and of
// that month, oldest first, each month's copies in their order; those
// missing are left out. A line that is no row of the table is left out
// with a finding.
std::vector<KeptReport> ReadKeptReports(FileSystem& files, const DateTime& now,
                                        std::vector<Finding>* findings);

}  // namespace horax

#endif  // HORAX_USAGE_KEPT_REPORTS_H_
