// horax-month: the monthly job in one program. Under one hold of the node
// lock it writes last month's report, keeps it and the log under the
// month's names and starts the new month with RESET; with --due only when
// the period began before the current month, so that cron or a timer may
// call it daily or hourly and a node that was off at the set time closes
// its month when it comes back.
#ifndef HORAX_MONTH_MONTH_TOOL_H_
#define HORAX_MONTH_MONTH_TOOL_H_

#include <string>
#include <vector>

#include "month/month_choice.h"
#include "platform/platform.h"

namespace horax {

// Exit codes: what happened, one code per kind of failure. Only kMonthReset
// leaves a node changed but not closed.
inline constexpr int kMonthDone = 0;        // closed, or not due
inline constexpr int kMonthLockBusy = 1;    // another run held the lock
inline constexpr int kMonthNodeUnread = 2;  // HORAX.CTL or the log
inline constexpr int kMonthStatistics = 3;  // STAT failed
inline constexpr int kMonthBadCommandLine = 4;
inline constexpr int kMonthNotKept = 5;      // the report or log not kept
inline constexpr int kMonthReset = 6;        // kept, but RESET failed
inline constexpr int kMonthForeignNode = 7;  // root in another's node

struct MonthArguments {
  bool due = false;             // --due: close only when due
  bool named = false;           // --month YYYY-MM given
  YearMonth month;              // the month named
  std::string directory = ".";  // the node directory
};

// Reads the command line (the program name left out): [--due] [--month
// YYYY-MM] [DIRECTORY], options in any order; false, with the complaint,
// for anything else.
bool ParseMonthArguments(const std::vector<std::string>& args,
                         MonthArguments* arguments, std::string* complaint);

// The node directory the command line names, "." when it names none or
// cannot be read: where main() makes the file layer.
std::string MonthNodeDirectory(const std::vector<std::string>& args);

// Runs horax-month with its arguments on `platform`, whose file layer lies
// in the node directory; returns its exit code. The month closed is the
// one named, else with --due the month before the current one, else the
// month of the day before (at 00:05 on the first the month that ended, on
// any other day the month under way). Prints one line: the month closed,
// or the step that failed, with the file and the system's words for why;
// nothing when --due finds the month not due.
int RunMonthTool(const std::vector<std::string>& args,
                 const Platform& platform);

}  // namespace horax

#endif  // HORAX_MONTH_MONTH_TOOL_H_
