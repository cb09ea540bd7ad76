// A month closed in one step, under one hold of the node lock: STAT, the
// report and the log kept under the month's names, then RESET.
#ifndef HORAX_MONTH_MONTH_CLOSE_H_
#define HORAX_MONTH_MONTH_CLOSE_H_

#include <string>

#include "accounting/statistics_report.h"
#include "config/control_file.h"
#include "limits/reset.h"
#include "month/month_choice.h"
#include "runtime/run_context.h"

namespace horax {

// Where closing a month stopped; every step before RESET leaves HORAX.DAT
// and the lists as they are.
enum class MonthStep {
  kClosed,      // all done
  kStatistics,  // HORAX.STA could not be written from HORAX.DAT
  kKeepReport,  // HORAX.STA could not be given the month's name
  kKeepLog,     // the log could not be given the month's name
  kReset,       // RESET failed after the month was kept
};

struct MonthClosing {
  MonthStep step = MonthStep::kClosed;
  // The failure: its error, the system's words for it (taken at once),
  // the file it was on and, for STAT and RESET, what was done to it.
  DosError error = kOk;
  std::string error_text;
  std::string file;
  // kKeepReport, kKeepLog: the name `file` was to be given.
  std::string target;
  StatisticsStep statistics_step = StatisticsStep::kOpenTotals;
  ResetStep reset_step = ResetStep::kNone;

  // The report kept (stat-YYYY-MM.sta, ...); empty when there was no
  // HORAX.DAT (no session accounted since the last RESET) or it was not
  // kept.
  std::string report;
  // The log kept (log-YYYY-MM.log, ...); empty when there was no log or it
  // was not kept.
  std::string log;
  // kKeepLog: the report could not be given back its name HORAX.STA and
  // stays kept.
  bool report_left_kept = false;
  // The new log could not be opened for RESET's lines: words for why.
  std::string new_log_error;
};

// The most copies of one month's files: stat-YYYY-MM-99.sta at most.
inline constexpr int kMostMonthCopies = 99;

// Closes `month` of the node: writes HORAX.STA (WriteStatisticsReport),
// renames it to the first free KeptReportName of the month and the log
// (settings.log_file) to the KeptLogName of the same copy, a copy number
// whose names are both free (a name that is taken is never written over),
// then opens a new log with the start header of `horax RESET` and runs
// RESET (ResetPeriod) into it, ending with MonthClosedLine. A step that
// fails stops the rest; the report kept before a log that cannot be kept
// is given back its name first. The caller holds the node lock; `run`'s
// console gets horax's own lines of these steps.
MonthClosing CloseMonth(RunContext& run, const Settings& settings,
                        YearMonth month);

// What was kept: "report kept as stat-2026-01.sta, log kept as
// log-2026-01.log", or "no HORAX.DAT to report", "no log HORAX.LOG to keep".
std::string KeptFilesText(const MonthClosing& closing,
                          const Settings& settings);

// The line of a month closed, on the console and at the end of the new
// log: "Month 2026-01 closed: " KeptFilesText ", limits reset."
std::string MonthClosedLine(const MonthClosing& closing, YearMonth month,
                            const Settings& settings);

}  // namespace horax

#endif  // HORAX_MONTH_MONTH_CLOSE_H_
