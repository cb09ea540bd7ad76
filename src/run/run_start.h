// The start of a normal or RESET run: HORAX.CTL read, the event log opened
// with its header.
#ifndef HORAX_RUN_RUN_START_H_
#define HORAX_RUN_RUN_START_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "config/control_file.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Reads HORAX.CTL into *settings, composes the history file name of the
// task into *history_file and opens the event log with its header. Ends the
// run with exit code 1 when HORAX.CTL cannot be opened.
Outcome StartRun(RunContext& run, std::uint8_t task_number, Settings* settings,
                 std::string* history_file);

// The console line of a log that cannot be opened, followed by its name.
inline constexpr std::string_view kLogOpenError = "Error opening log file ";

// Opens the log named by the settings. A log that cannot be opened is told
// on the console ("Error opening log file <name>") and the run goes on
// without it.
void OpenLogFile(RunContext& run, const Settings& settings);

// Opens the log (OpenLogFile) and writes the start header: two empty lines,
// then "--- HORAX started" and the settings, each behind the date and time.
void OpenEventLog(RunContext& run, const Settings& settings,
                  std::string_view history_file);

}  // namespace horax

#endif  // HORAX_RUN_RUN_START_H_
