// The history file reader: marker check, then the last record.
#include "history/history_file.h"

#include "config/failure_report.h"

namespace horax {
namespace {

constexpr std::string_view kReadError = "Error reading T-HIST file.";

// Reads exactly `size` bytes; a short read is kReadPastEnd.
DosError ReadExactly(FileSystem& files, FileHandle file, unsigned char* out,
                     std::size_t size) {
  std::size_t count = 0;
  DosError error =
      files.Read(file, reinterpret_cast<char*>(out), size, &count);
  if (error == kOk && count < size) error = kReadPastEnd;
  return error;
}

}  // namespace

Outcome ReadLastSession(RunContext& run) {
  FileSystem& files = run.files;
  ScopedFile file(files);
  DosError error = files.Open(run.settings.history_file, OpenMode::kReadOnly,
                              file.out());
  if (Outcome o = ReportIoError(run, error, kReadError); o.ends()) return o;

  unsigned char marker[kHistoryMarkerSize];
  error = ReadExactly(files, file.get(), marker, sizeof marker);
  if (Outcome o = ReportIoError(run, error, kReadError); o.ends()) return o;
  if (DecodeFixed16(marker) != kHistoryMarker) {
    run.log.Line("T-HIST file is corrupted.");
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
  if (Outcome o = ReportIoError(run, error, kReadError); o.ends()) return o;
  (void)file.Close();
  run.current_session = record;
  return Outcome::Continue();
}

}  // namespace horax
