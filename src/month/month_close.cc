// Closing a month: STAT, keep, RESET, each step only after the one before.
#include "month/month_close.h"

#include "accounting/totals_record.h"
#include "platform/dos_name.h"
#include "run/run_start.h"
#include "runtime/event_log.h"
#include "text/join.h"

namespace horax {
namespace {

bool Exists(FileSystem& files, std::string_view name) {
  return IdentityOf(files, name).exists;
}

}  // namespace

MonthClosing CloseMonth(RunContext& run, const Settings& settings,
                        YearMonth month) {
  FileSystem& files = run.files;
  MonthClosing closing;
  // Notes where it stopped, with the system's words for the error while
  // they are the last failure's.
  auto stop = [&](MonthStep step, DosError error, std::string_view file) {
    closing.step = step;
    closing.error = error;
    closing.error_text = files.ErrorText(error);
    closing.file = std::string(file);
    return closing;
  };

  const StatisticsResult statistics = WriteStatisticsReport(files, run.clock);
  // No HORAX.DAT: no session was accounted since the last RESET, and there
  // is nothing to report.
  const bool no_totals = statistics.error != kOk &&
                         statistics.step == StatisticsStep::kOpenTotals &&
                         IsMissing(statistics.error);
  if (statistics.error != kOk && !no_totals) {
    closing.statistics_step = statistics.step;
    const bool totals = statistics.step == StatisticsStep::kOpenTotals ||
                        statistics.step == StatisticsStep::kReadTotals;
    return stop(MonthStep::kStatistics, statistics.error,
                totals ? kTotalsFileName : kStatisticsFileName);
  }

  // One copy number for the report and the log, whose names are both free.
  // Renamed, never copied: a name that turns out to be taken (meanwhile, or
  // by a link that leads nowhere) is refused, never written over, and the
  // next copy number is tried.
  const bool has_log = Exists(files, settings.log_file);
  for (int copy = 1;; ++copy) {
    if (copy > kMostMonthCopies) {
      closing.target = KeptReportName(month.year, month.month, copy - 1);
      return stop(MonthStep::kKeepReport, kFileExists, kStatisticsFileName);
    }
    const std::string report = KeptReportName(month.year, month.month, copy);
    const std::string log =
        KeptLogName(settings.log_file, month.year, month.month, copy);
    if (Exists(files, report) || Exists(files, log)) continue;
    if (!no_totals) {
      closing.target = report;
      const DosError e = files.Rename(kStatisticsFileName, report);
      if (e == kFileExists) continue;
      if (e != kOk) return stop(MonthStep::kKeepReport, e, kStatisticsFileName);
      closing.report = report;
    }
    if (has_log) {
      closing.target = log;
      const DosError e = files.Rename(settings.log_file, log);
      if (e != kOk) {
        const std::string text = files.ErrorText(e);  // while it is e's
        // Nothing is kept of a month that is not closed: closed again, it
        // would be reported twice.
        if (!closing.report.empty()) {
          closing.report_left_kept =
              files.Rename(closing.report, kStatisticsFileName) != kOk;
          if (!closing.report_left_kept) closing.report.clear();
        }
        if (e == kFileExists && !closing.report_left_kept) continue;
        stop(MonthStep::kKeepLog, e, settings.log_file);
        closing.error_text = text;
        return closing;
      }
      closing.log = log;
    }
    break;
  }
  closing.target.clear();

  // The new log begins as `horax RESET` begins it, with the RESET line that
  // tells the next --due run when this period began.
  OpenEventLog(run, settings, HistoryFileName(settings.sys_path, 1));
  if (!run.log.is_open()) {
    if (DosError e = run.log.Open(settings.log_file); e != kOk) {
      closing.new_log_error = files.ErrorText(e);
    }
  }
  const ResetResult reset = ResetPeriod(run);
  if (reset.error != kOk) {
    closing.reset_step = reset.step;
    stop(MonthStep::kReset, reset.error, reset.file);
    closing.error_text = reset.error_text;  // as the failure met it
    return closing;
  }
  run.log.Line(MonthClosedLine(closing, month, settings));
  return closing;
}

std::string KeptFilesText(const MonthClosing& closing,
                          const Settings& settings) {
  const std::string report = closing.report.empty()
                                 ? Join({"no ", kTotalsFileName, " to report"})
                                 : "report kept as " + closing.report;
  const std::string log = closing.log.empty()
                              ? Join({"no log ", settings.log_file, " to keep"})
                              : "log kept as " + closing.log;
  return report + ", " + log;
}

std::string MonthClosedLine(const MonthClosing& closing, YearMonth month,
                            const Settings& settings) {
  return Join({"Month ", YearMonthText(month), " closed: ",
               KeptFilesText(closing, settings), ", limits reset."});
}

}  // namespace horax
