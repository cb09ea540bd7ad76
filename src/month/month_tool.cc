// The horax-month tool: arguments, the node lock, whether the month is due,
// and one line for the operator.
#include "month/month_tool.h"

#include <string_view>

#include "config/control_file.h"
#include "month/month_close.h"
#include "platform/dos_name.h"
#include "platform/memory_console.h"
#include "runtime/node_lock.h"
#include "runtime/node_owner.h"
#include "runtime/run_context.h"
#include "runtime/tool_help.h"
#include "text/join.h"

namespace horax {
namespace {

// Each entry is one line of the usage text, shown for --help and after a refused command line.
// Neighbouring literals without a comma between them join into one entry, as at "2 " and
// "HORAX.CTL". The exit codes told here must agree with the kMonth constants of month_tool.h.
constexpr std::string_view kUsage[] = {
    "Usage: horax-month [--due] [--month YYYY-MM] [DIRECTORY]",
    "Closes a month of the HORAX node in DIRECTORY (the current directory",
    "when none is given) in one step, under the node lock: writes HORAX.STA,",
    "keeps it as stat-YYYY-MM.sta and the log as log-YYYY-MM.log (as",
    "stat-YYYY-MM-2.sta, ... when the month was closed before), then resets",
    "the limits as horax RESET does. A step that fails resets nothing.",
    "  --due            only when this period began (the log's last RESET)",
    "                   before the current month; for a daily or hourly job",
    "  --month YYYY-MM  the month the kept files are named after; otherwise",
    "                   the month of the day before, with --due the month",
    "                   before the current one",
    "Exit codes: 0 closed or not due, 1 the node lock stayed taken, 2 "
    "HORAX.CTL",
    "or the log cannot be read, 3 STAT failed, 4 bad command line, 5 the",
    "report or the log cannot be kept, 6 RESET failed, 7 run as root in",
    "another user's node directory.",
};

// Starts with a space because it follows a sentence that has already ended with its full stop.
constexpr std::string_view kNotClosed = " The month is not closed.";
constexpr std::string_view kNothingReset =
    " Nothing was reset: the month is not closed, HORAX.DAT is kept.";

// The two steps that take the totals in are read failures; any other step is told as a failure to
// write the report.
std::string_view StatisticsVerb(StatisticsStep step) {
  return step == StatisticsStep::kOpenTotals ||
                 step == StatisticsStep::kReadTotals
             ? "cannot be read"
             : "cannot be written";
}

// ResetStep values without a case of their own, kNone among them, are told as a read failure.
std::string_view ResetVerb(ResetStep step) {
  switch (step) {
    case ResetStep::kDelete:
      return "cannot be deleted";
    case ResetStep::kMakeNegated:
      return "cannot be made";
    default:
      return "cannot be read";
  }
}

// The line of the closing: the month closed, or the step that failed; its
// exit code in *code.
std::string ClosingLine(const MonthClosing& c, YearMonth month,
                        const Settings& settings, int* code) {
  // Used by the failing steps only, for example ": Permission denied."; a closed month has no
  // error text to put here.
  const std::string why = Join({": ", c.error_text, "."});
  switch (c.step) {
    case MonthStep::kStatistics:
      *code = kMonthStatistics;
      return Join({"STAT failed: ", c.file, " ",
                   StatisticsVerb(c.statistics_step), why, kNothingReset});
    case MonthStep::kKeepReport:
      *code = kMonthNotKept;
      return Join(
          {c.file, " cannot be kept as ", c.target, why, kNothingReset});
    // The report normally has its name HORAX.STA back by now. If it kept the month's name, the
    // next close would find stat-2026-01.sta taken and keep a second report of the same totals
    // under copy 2, so the operator is told to delete it.
    case MonthStep::kKeepLog:
      *code = kMonthNotKept;
      return Join({c.file, " cannot be kept as ", c.target, why, kNothingReset,
                   c.report_left_kept
                       ? Join({" ", c.report,
                               " could not be named HORAX.STA again: delete it "
                               "before the month is closed again."})
                       : ""});
    // This line leaves out kNothingReset: RESET may have deleted some files before it failed. The
    // report and the log are already kept, so the advice is to run RESET alone and not to close
    // the month again.
    case MonthStep::kReset:
      *code = kMonthReset;
      return Join({"RESET failed: ", c.file, " ", ResetVerb(c.reset_step), why,
                   " Month ", YearMonthText(month), " is kept (",
                   KeptFilesText(c, settings),
                   ") but not reset: run horax RESET in the node directory."});
    case MonthStep::kClosed:
      break;
  }
  *code = kMonthDone;
  return MonthClosedLine(c, month, settings);
}

// Everything after the arguments, with the lock to give back after.
int CloseNode(const MonthArguments& arguments, const Platform& platform) {
  FileSystem& files = platform.files;
  auto say = [&](std::string_view line) {
    IgnoreError(platform.console.WriteLine(line));
  };
  // The lock comes before the settings and the log are read, so that the decision and the closing
  // rest on the same state of the node. No return in this function gives the lock back;
  // RunMonthTool does that for all of them.
  if (TakeNodeLock(files, platform.clock, kNodeLockWaitMillis) ==
      NodeLockState::kBusy) {
    say(Join({kNodeLockBusyLine, kNotClosed}));
    return kMonthLockBusy;
  }
  Settings settings;
  if (DosError e = LoadSettings(files, &settings); e != kOk) {
    say(Join({kControlFileName, " cannot be read: ", files.ErrorText(e), ".",
              kNotClosed}));
    return kMonthNodeUnread;
  }
  // Read once, after the wait for the lock, so that the month chosen and the due test use the same
  // moment even when the wait runs past midnight.
  const DateTime now = platform.clock.Now();
  // A named month wins over --due. On 2026-02-03 --due alone gives 2026-01, and neither option
  // gives 2026-02, the month of 2 February.
  const YearMonth month = arguments.named ? arguments.month
                          : arguments.due ? PreviousMonth(MonthOf(now))
                                          : MonthOfDayBefore(now);
  // Naming a month changes only the names of the kept files: with --due the period must still have
  // begun before the current month.
  if (arguments.due) {
    const PeriodStart start = FindPeriodStart(files, settings.log_file);
    if (start.error != kOk) {
      say(Join({"The log ", settings.log_file, " cannot be read: ",
                files.ErrorText(start.error), ".", kNotClosed}));
      return kMonthNodeUnread;
    }
    if (start.source == PeriodStart::Source::kUnknown) {
      // Nothing accounted and nothing logged: there is no month to close.
      if (!IdentityOf(files, kTotalsFileName).exists) return kMonthDone;
      // With totals but no start date neither answer can be given: "not due" would leave the
      // totals unclosed without a word, and closing might cut short a period that has just begun.
      say(Join({"The log ", settings.log_file,
                " does not tell when this period began (it has no dated "
                "line), and HORAX.DAT holds its totals.",
                kNotClosed,
                " Close it once without --due: the new log then tells."}));
      return kMonthNodeUnread;
    }
    // Silent and with exit code 0, so that an hourly job says nothing on the runs that have
    // nothing to do.
    if (!PeriodIsDue(start, now)) return kMonthDone;
  }

  // horax's own console lines of the steps are told in other words here.
  MemoryConsole horax_lines;
  RunContext run(Platform{files, horax_lines, platform.clock});
  const MonthClosing closing = CloseMonth(run, settings, month);
  // Closed while the node lock is still held, since the caller unlocks only after this function
  // returns.
  run.log.Close();
  int code = kMonthDone;
  say(ClosingLine(closing, month, settings, &code));
  // A second line, not another outcome: the exit code stays that of the closing, 0 for a month
  // that was closed.
  if (!closing.new_log_error.empty()) {
    say(Join({"The new log ", settings.log_file,
              " cannot be opened: ", closing.new_log_error,
              "; horax-month --due cannot tell when this period began."}));
  }
  return code;
}

}  // namespace

// Works on a local copy, so *arguments changes only on success and *complaint only on failure. A
// lone "-" counts as a directory, and of a repeated --month the last one holds.
bool ParseMonthArguments(const std::vector<std::string>& args,
                         MonthArguments* arguments, std::string* complaint) {
  MonthArguments parsed;
  // A flag of its own, because "." is also the default: ". NODE" must be refused as two
  // directories.
  bool directory = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--due") {
      parsed.due = true;
    } else if (arg == "--month") {
      // The test for the last word comes first and keeps args[i + 1] within the vector. The next
      // word is taken as the value whatever it looks like, so "--month --due" is a bad month.
      if (i + 1 == args.size() || !ParseYearMonth(args[i + 1], &parsed.month)) {
        *complaint = i + 1 == args.size()
                         ? "--month wants a month: YYYY-MM."
                         : "Bad month for --month: " + args[i + 1] +
                               " (YYYY-MM, e.g. 2026-01).";
        return false;
      }
      parsed.named = true;
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *complaint = "Unknown option: " + arg;
      return false;
    } else if (directory || arg.empty()) {
      *complaint = arg.empty() ? std::string("An empty DIRECTORY.")
                               : "One DIRECTORY only: " + arg;
      return false;
    } else {
      parsed.directory = arg;
      directory = true;
    }
  }
  *arguments = parsed;
  return true;
}

// The complaint is dropped here; RunMonthTool parses the same arguments again and prints it.
std::string MonthNodeDirectory(const std::vector<std::string>& args) {
  MonthArguments arguments;
  std::string complaint;
  return ParseMonthArguments(args, &arguments, &complaint) ? arguments.directory
                                                           : std::string(".");
}

int RunMonthTool(const std::vector<std::string>& args,
                 const Platform& platform) {
  // Asked before parsing, which would refuse --help as an unknown option.
  if (IsHelpRequest(args)) {
    ShowUsage(platform.console, kUsage);
    return kMonthDone;
  }
  MonthArguments arguments;
  if (std::string complaint;
      !ParseMonthArguments(args, &arguments, &complaint)) {
    return RefuseArguments(platform.console, complaint, kUsage,
                           kMonthBadCommandLine);
  }
  // Comes before the lock is taken, so a refused run has not touched the node directory.
  if (RefusesForeignNode(platform, "horax-month", args)) {
    return kMonthForeignNode;
  }
  const int code = CloseNode(arguments, platform);
  platform.files.UnlockNode();
  return code;
}

}  // namespace horax
