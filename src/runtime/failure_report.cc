// Failure reports on console and log, and the immediate check.
#include "runtime/failure_report.h"

#include <string>

#include "text/join.h"

namespace horax {

Outcome ReportIoError(RunContext& run, DosError error,
                      std::string_view message) {
  if (error == kOk) return Outcome::Continue();
  std::string text = Cut255(message);
  Outcome written =
      StopOnFileError(run, run.console.WriteLine(text), "ReportIoError");
  if (written.ends()) return written;
  if (run.log_active) {
    written = StopOnFileError(run, run.log.CheckedLine(text), "ReportIoError");
    if (written.ends()) return written;
  }
  return Outcome::Exit(kExitFileError);
}

std::string RuntimeErrorLine(DosError error, std::string_view location) {
  std::string number = std::to_string(error);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return Join({"Runtime error ", number, " at ", location, "."});
}

Outcome StopOnFileError(RunContext& run, DosError error,
                        std::string_view location) {
  if (error == kOk) return Outcome::Continue();
  // The console may be what failed; the run ends either way.
  IgnoreError(run.console.WriteLine(RuntimeErrorLine(error, location)));
  return Outcome::Exit(error);
}

}  // namespace horax
