// The monthly reports that the monthly job keeps in the node directory:
// "horax STAT" run on the last day of a month, its HORAX.STA renamed
// stat-YYYY-MM.sta. Read back for the page's past months.
#ifndef HORAX_USAGE_KEPT_REPORTS_H_
#define HORAX_USAGE_KEPT_REPORTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "accounting/statistics_report.h"
#include "accounting/totals_record.h"
#include "text/finding.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace horax {

inline constexpr int kKeptMonths = 12;

struct KeptReport {
  int year = 0;
  int month = 0;
  std::string name;  // stat-YYYY-MM.sta
  std::vector<TotalsRecord> rows;
};

// Reads the reports of the twelve months before the month of `now`, and of
// that month, oldest first; those missing are left out. A line that is no
// row of the table is left out with a finding.
std::vector<KeptReport> ReadKeptReports(FileSystem& files, const DateTime& now,
                                        std::vector<Finding>* findings);

// The rows of a report's content; `name` for the findings. False, with a
// finding, when the content is no HORAX.STA report at all.
bool ParseReport(std::string_view name, std::string_view content,
                 std::vector<TotalsRecord>* rows,
                 std::vector<Finding>* findings);

}  // namespace horax

#endif  // HORAX_USAGE_KEPT_REPORTS_H_
