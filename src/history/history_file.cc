// The history file reader: marker check, then the last record.
#include "history/history_file.h"

#include "history/session_record.h"
#include "runtime/failure_report.h"

namespace horax {
namespace {}  // namespace

Outcome ReadLastSession(RunContext& run, std::string_view name,
                        Session* session) {
  FileSystem& files = run.files;
  ScopedFile file(files);
  DosError error = files.Open(name, OpenMode::kReadOnly, file.out());
  if (Outcome o = ReportIoError(run, error, kHistoryReadError); o.ends())
    return o;

  unsigned char marker[kHistoryMarkerSize];
  error = ReadExactly(files, file.get(), marker, sizeof marker);
  if (Outcome o = ReportIoError(run, error, kHistoryReadError); o.ends())
    return o;
  if (DecodeFixed16(marker) != kHistoryMarker) {
    run.log.Line(kHistoryCorrupted);
    return Outcome::Exit(kExitCorruptHistory);
  }

  // The newest record is the last 100 bytes, wherever the record grid lies;
  // a file with fewer than 100 bytes behind the marker holds none.
  std::uint64_t size = 0;
  error = files.Size(file.get(), &size);
  if (error == kOk && size < kHistoryMarkerSize + kSessionRecordSize) {
    error = kReadPastEnd;
  }
  if (error == kOk) error = files.Seek(file.get(), size - kSessionRecordSize);
  SessionRecord record;
  if (error == kOk) {
    error = ReadExactly(files, file.get(), record.bytes.data(),
                        record.bytes.size());
  }
  if (Outcome o = ReportIoError(run, error, kHistoryReadError); o.ends())
    return o;
  IgnoreError(file.Close());
  *session = SessionOfRecord(record);
  return Outcome::Continue();
}

}  // namespace horax
