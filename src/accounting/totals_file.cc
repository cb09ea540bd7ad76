// AccountSession: find the address's record, add the session once, write it.
#include "accounting/totals_file.h"

#include "accounting/totals_reader.h"
#include "config/failure_report.h"
#include "text/number.h"

namespace horax {
namespace {

constexpr std::string_view kOpenError = "Error opening HORAX.DAT";
constexpr std::string_view kReadError = "Error reading HORAX.DAT";
constexpr std::string_view kWriteError = "Error writing HORAX.DAT";

}  // namespace

Outcome AccountSession(RunContext& run, CounterCode code,
                       std::int32_t* counter) {
  FileSystem& files = run.files;
  ScopedFile file(files);
  DosError error = files.Open(kTotalsFileName, OpenMode::kReadWrite, file.out());
  if (error == kFileNotFound) {
    // Created when missing, but never emptied should it exist after all.
    error = files.Open(kTotalsFileName, OpenMode::kOpenOrCreate, file.out());
    if (Outcome o = ReportIoError(run, error, kWriteError); o.ends()) return o;
  }
  if (Outcome o = ReportIoError(run, error, kOpenError); o.ends()) return o;

  const NodeAddress address = run.current_session.address();
  TotalsReader reader(files, file.get());
  TotalsRecord record;
  bool found = false;
  while (reader.Next(&record)) {
    if (record.address == address) {
      found = true;
      break;
    }
  }
  if (Outcome o = ReportIoError(run, reader.error(), kReadError); o.ends()) {
    return o;
  }
  if (found && run.totals_updated) {
    *counter = SelectedCounter(record, code);
    return Outcome::Continue();
  }

  std::int32_t duration = run.current_session.duration();
  if (!found) record = TotalsRecord{address, 0, 0, 0};
  if (CountsInbound(code)) {
    record.time_in = AddWrapping(record.time_in, duration);
  } else {
    record.time_out = AddWrapping(record.time_out, duration);
  }
  record.total_time = AddWrapping(record.total_time, duration);

  // A found record is written over itself, a new one behind the last whole
  // record (over a trailing fragment, if there is one).
  std::uint64_t index = found ? reader.count() - 1 : reader.count();
  unsigned char bytes[kTotalsRecordSize];
  EncodeTotalsRecord(record, bytes);
  error = files.Seek(file.get(), index * kTotalsRecordSize);
  if (error == kOk) {
    error = files.Write(file.get(), std::string_view(
                                        reinterpret_cast<char*>(bytes),
                                        sizeof bytes));
  }
  if (error == kOk) error = file.Close();
  if (Outcome o = ReportIoError(run, error, kWriteError); o.ends()) return o;

  run.totals_updated = true;
  run.log.Line({"Stat file for ", FormatAddress(record.address), " updated"});
  if (CountsInbound(code)) {
    run.log.Line({"Stat Time In = ", Decimal(record.time_in)});
  } else {
    run.log.Line({"Stat Time Out = ", Decimal(record.time_out)});
  }
  *counter = SelectedCounter(record, code);
  return Outcome::Continue();
}

}  // namespace horax
