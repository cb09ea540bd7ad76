// Failure reports and the immediate check.
//
// Every file or console operation is handled in one of three ways: checked
// (its caller reports a failure with ReportIoError and ends the run), under
// the immediate check (a failure stops the run with StopOnFileError), or
// with its errors ignored (the failure is dropped; the code says so where
// it happens).
#ifndef HORAX_RUNTIME_FAILURE_REPORT_H_
#define HORAX_RUNTIME_FAILURE_REPORT_H_

#include <string>
#include <string_view>

#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

// Nothing when `error` is kOk. Otherwise writes `message` to the console
// and, while detail logging is on, to the log, and ends the run with exit
// code 1; both writes are under the immediate check themselves.
Outcome ReportIoError(RunContext& run, DosError error,
                      std::string_view message);

// "Runtime error NNN at <location>.": the line of an immediate check's
// failure, the number in at least three digits.
std::string RuntimeErrorLine(DosError error, std::string_view location);

// Ends the run at once when `error` is not kOk: the console shows
// RuntimeErrorLine and the exit code is the error number.
Outcome StopOnFileError(RunContext& run, DosError error,
                        std::string_view location);

}  // namespace horax

#endif  // HORAX_RUNTIME_FAILURE_REPORT_H_
