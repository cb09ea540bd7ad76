// Reading kept HORAX.STA reports back.
#include "usage/kept_reports.h"

#include "accounting/statistics_report.h"
#include "platform/file_content.h"

namespace horax {
namespace {

enum class Kept { kRead, kMissing, kLeftOut };

// Reads one kept report into report.rows.
Kept ReadKeptReport(FileSystem& files, KeptReport& report,
                    std::vector<Finding>* findings) {
  std::string content;
  DosError error = ReadWholeFile(files, report.name, &content);
  if (IsMissing(error)) return Kept::kMissing;
  if (error != kOk) {
    findings->push_back({report.name, 0, Severity::kWarning,
                         "cannot be read (" + files.ErrorText(error) +
                             "): left out"});
    return Kept::kLeftOut;
  }
  StatisticsReport read;
  if (!ParseStatisticsReport(content, &read)) {
    findings->push_back({report.name, 0, Severity::kWarning,
                         "is no report of horax STAT (its first lines are not "
                         "the title and the table's header): left out"});
    return Kept::kLeftOut;
  }
  for (int line : read.other_lines) {
    findings->push_back({report.name, line, Severity::kWarning,
                         "is no row of the table (address, then minutes and "
                         "seconds in, out and in all): left out"});
  }
  report.rows = std::move(read.rows);
  return Kept::kRead;
}

}  // namespace

std::vector<KeptReport> ReadKeptReports(FileSystem& files, const DateTime& now,
                                        std::vector<Finding>* findings) {
  std::vector<KeptReport> reports;
  int year = now.year;
  int month = now.month;
  // From twelve months back to this month.
  for (int i = 0; i < kKeptMonths; ++i) {
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  for (int i = 0; i <= kKeptMonths; ++i) {
    // The copies in turn, up to the first that is missing after the first
    // (which may be gone while a later one stands).
    for (int copy = 1; copy <= kMostKeptCopies; ++copy) {
      KeptReport report{year, month, copy, KeptReportName(year, month, copy),
                        {}};
      const Kept kept = ReadKeptReport(files, report, findings);
      if (kept == Kept::kRead) reports.push_back(std::move(report));
      if (kept == Kept::kMissing && copy > 1) break;
    }
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  return reports;
}

}  // namespace horax
