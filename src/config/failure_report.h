// Failure reports, the immediate check and the file probe.
//
// Every file or console operation is tested (its caller reports a failure
// with ReportIoError and ends the run), under the immediate check (a failure
// stops the run with StopOnFileError), or untested (a failure is dropped).
#ifndef HORAX_CONFIG_FAILURE_REPORT_H_
#define HORAX_CONFIG_FAILURE_REPORT_H_

#include <string_view>

#include "config/outcome.h"
#include "config/run_context.h"

namespace horax {

// Nothing when `error` is kOk. Otherwise writes `message` to the console
// and, while detail logging is on, to the log, and ends the run with exit
// code 1; both writes are under the immediate check themselves.
Outcome ReportIoError(RunContext& run, DosError error, std::string_view message);

// Ends the run at once when `error` is not kOk: the console shows
// "Runtime error NNN at <location>." and the exit code is the error number.
Outcome StopOnFileError(RunContext& run, DosError error,
                        std::string_view location);

// True when the named file can be opened for reading now; logs the answer
// while detail logging is on.
bool FileExists(RunContext& run, std::string_view name);

}  // namespace horax

#endif  // HORAX_CONFIG_FAILURE_REPORT_H_
