// Failure reports on console and log, the immediate check, the file probe.
#include "config/failure_report.h"

#include <string>

#include "text/str255.h"

namespace horax {

Outcome ReportIoError(RunContext& run, DosError error,
                      std::string_view message) {
  if (error == kOk) return Outcome::Continue();
  Str255 text = Cut255(message);
  Outcome written =
      StopOnFileError(run, run.console.WriteLine(text), "ReportIoError");
  // A failed console write ends the run with its own error number instead of kExitFileError, and
  // the log is then not tried.
  if (written.ends()) return written;
  if (run.log_active) {
    written = StopOnFileError(run, run.log.CheckedLine(text), "ReportIoError");
    if (written.ends()) return written;
  }
  return Outcome::Exit(kExitFileError);
}

Outcome StopOnFileError(RunContext& run, DosError error,
                        std::string_view location) {
  if (error == kOk) return Outcome::Continue();
  std::string number = std::to_string(error);
  // Pads to three digits: error 5 becomes 005, while 103 stays as it is.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  // The console may be what failed; the run ends either way.
  (void)run.console.WriteLine(
      Join({"Runtime error ", number, " at ", location, "."}));
  return Outcome::Exit(error);
}

bool FileExists(RunContext& run, std::string_view name) {
  FileHandle file = kNoFile;
  // Any failed open counts as absent, so a file that is there but may not be read gives false as
  // well. The handle is closed again before the answer is logged.
  bool exists = run.files.Open(name, OpenMode::kReadOnly, &file) == kOk;
  if (exists) (void)run.files.Close(file);
  if (run.log_active) {
    run.log.Line({"File ", name, " exists result: ", exists ? "TRUE" : "FALSE"});
  }
  return exists;
}

}  // namespace horax
