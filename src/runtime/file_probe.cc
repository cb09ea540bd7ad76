// The file probe.
#include "runtime/file_probe.h"

namespace horax {

bool ProbeFile(RunContext& run, std::string_view name) {
  FileHandle file = kNoFile;
  // Any error of the open counts as absent, not only a missing file; a failing close does not
  // change the answer.
  bool exists = run.files.Open(name, OpenMode::kReadOnly, &file) == kOk;
  if (exists) IgnoreError(run.files.Close(file));
  if (EventLog* log = run.detail_log()) {
    log->Line({"File ", name, " exists result: ", exists ? "TRUE" : "FALSE"});
  }
  return exists;
}

}  // namespace horax
