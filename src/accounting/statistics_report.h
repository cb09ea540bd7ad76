// HORAX.STA, the statistics report: a title, an empty line, a header and one
// row per HORAX.DAT record in file order, times in minutes and seconds.
#ifndef HORAX_ACCOUNTING_STATISTICS_REPORT_H_
#define HORAX_ACCOUNTING_STATISTICS_REPORT_H_

#include <string_view>
#include <vector>

#include "accounting/totals_record.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"
#include "text/join.h"

namespace horax {

inline constexpr std::string_view kStatisticsFileName = "HORAX.STA";
// The first line begins with this, then the date and time of the report.
inline constexpr std::string_view kStatisticsTitle = " HORAX Statistics for ";
inline constexpr std::string_view kStatisticsHeader =
    "|     Address      |  Time In  |  Time Out  |  Total Time  |";

// One row of the table, without its line end.
std::string StatisticsRow(const TotalsRecord& record);

// Reads back a row StatisticsRow wrote: the record, with each counter as
// its minutes and seconds told it. False for any other line.
bool ParseStatisticsRow(std::string_view line, TotalsRecord* record);

// A report read back: its rows, and the lines (counted from 1) that are
// neither a row nor blank.
struct StatisticsReport {
  std::vector<TotalsRecord> rows;
  std::vector<int> other_lines;
};

// Reads the content of a report; false when its first lines are not the
// title and the table's header, so that it is no report of horax STAT.
bool ParseStatisticsReport(std::string_view content, StatisticsReport* report);

// The step of writing HORAX.STA that failed.
enum class StatisticsStep {
  kOpenTotals,    // HORAX.DAT could not be opened
  kReadTotals,    // HORAX.DAT could not be read
  kCreateReport,  // the temporary of HORAX.STA could not be made
  kWriteReport,   // HORAX.STA's text could not be written whole
  kNameReport,    // the report was written, but could not be named HORAX.STA
};

struct StatisticsResult {
  DosError error = kOk;  // kOk: HORAX.STA is written
  StatisticsStep step = StatisticsStep::kOpenTotals;
};

// Writes HORAX.STA from HORAX.DAT, whole or not at all, dated `clock`'s
// now; says nothing. Where it failed, with which error.
StatisticsResult WriteStatisticsReport(FileSystem& files, Clock& clock);

// STAT: "Creating statistics." and WriteStatisticsReport; console only, no
// log. Ends the run with exit code 1 and a line when HORAX.DAT cannot be
// opened or read, or HORAX.STA cannot be created or written.
Outcome WriteStatistics(RunContext& run);

// The name under which the monthly job keeps the report of a month:
// stat-YYYY-MM.sta for the first report kept of it (`copy` 1), and
// stat-YYYY-MM-2.sta, stat-YYYY-MM-3.sta, ... for a month closed again, so
// that a kept report is never written over.
std::string KeptReportName(int year, int month, int copy = 1);

}  // namespace horax

#endif  // HORAX_ACCOUNTING_STATISTICS_REPORT_H_
