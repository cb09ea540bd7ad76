// AccountSession: find the address's record, add the session once, write it.
#include "accounting/totals_file.h"

#include "accounting/totals_reader.h"
#include "runtime/failure_report.h"
#include "text/number.h"

namespace horax {
namespace {

constexpr std::string_view kReadError = "Error reading HORAX.DAT";
constexpr std::string_view kTotalsWriteError = "Error writing HORAX.DAT";

// Where the search for an address's record ended: the record and its index,
// or, when there is none, the index a new record gets.
struct Search {
  bool found = false;
  std::uint64_t index = 0;
  TotalsRecord record;
  DosError error = kOk;
};

Search FindRecord(FileSystem& files, FileHandle file,
                  const NodeAddress& address) {
  Search search;
  TotalsReader reader(files, file);
  while (reader.Next(&search.record)) {
    if (search.record.address == address) {
      search.found = true;
      break;
    }
  }
  search.error = reader.error();
  // A new record goes behind the last whole one, over a trailing fragment.
  search.index = search.found ? reader.count() - 1 : reader.count();
  return search;
}

// The record at `index` when it holds `address`; otherwise not found.
Search ReadRecordAt(FileSystem& files, FileHandle file, std::uint64_t index,
                    const NodeAddress& address) {
  Search search;
  unsigned char bytes[kTotalsRecordSize];
  if (files.Seek(file, index * kTotalsRecordSize) != kOk ||
      ReadExactly(files, file, bytes, sizeof bytes) != kOk) {
    return search;
  }
  search.record = DecodeTotalsRecord(bytes);
  search.found = search.record.address == address;
  search.index = index;
  return search;
}

}  // namespace

Outcome AccountSession(RunContext& run, const Session& session, Counter counter,
                       SessionTotals* totals, std::int32_t* value) {
  FileSystem& files = run.files;
  ScopedFile file(files);
  DosError error =
      files.Open(kTotalsFileName, OpenMode::kReadWrite, file.out());
  if (error == kFileNotFound) {
    // Created when missing, but never emptied should it exist after all.
    error = files.Open(kTotalsFileName, OpenMode::kOpenOrCreate, file.out());
    if (Outcome o = ReportIoError(run, error, kTotalsWriteError); o.ends()) return o;
  }
  if (Outcome o = ReportIoError(run, error, kTotalsOpenError); o.ends())
    return o;

  const NodeAddress& address = session.address;
  // Once the session is stored, its record is read where it was written;
  // should it not be there any more, the file is searched as usual.
  Search search;
  if (totals->added) {
    search = ReadRecordAt(files, file.get(), totals->index, address);
  }
  if (!search.found) search = FindRecord(files, file.get(), address);
  if (Outcome o = ReportIoError(run, search.error, kReadError); o.ends()) {
    return o;
  }
  TotalsRecord& record = search.record;
  if (search.found && totals->added) {
    *value = CounterOf(record, counter);
    return Outcome::Continue();
  }

  const bool inbound = session.direction == SessionDirection::kInbound;
  if (!search.found) record = TotalsRecord{address, 0, 0, 0};
  if (inbound) {
    record.time_in = AddWrapping(record.time_in, session.seconds);
  } else {
    record.time_out = AddWrapping(record.time_out, session.seconds);
  }
  record.total_time = AddWrapping(record.total_time, session.seconds);

  unsigned char bytes[kTotalsRecordSize];
  EncodeTotalsRecord(record, bytes);
  error = files.Seek(file.get(), search.index * kTotalsRecordSize);
  if (error == kOk) {
    error = files.Write(
        file.get(),
        std::string_view(reinterpret_cast<char*>(bytes), sizeof bytes));
  }
  if (error == kOk) error = file.Close();
  if (Outcome o = ReportIoError(run, error, kTotalsWriteError); o.ends()) return o;

  totals->added = true;
  totals->index = search.index;
  run.log.Line({"Stat file for ", FormatAddress(record.address), " updated"});
  if (inbound) {
    run.log.Line({"Stat Time In = ", Decimal(record.time_in)});
  } else {
    run.log.Line({"Stat Time Out = ", Decimal(record.time_out)});
  }
  *value = CounterOf(record, counter);
  return Outcome::Continue();
}

}  // namespace horax
