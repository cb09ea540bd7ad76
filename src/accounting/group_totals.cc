// SumGroupTotals: one pass over HORAX.DAT, matching each address.
#include "accounting/group_totals.h"

#include "accounting/totals_file.h"
#include "accounting/totals_reader.h"
#include "address/mask.h"
#include "runtime/failure_report.h"

namespace horax {

Outcome SumGroupTotals(RunContext& run, std::string_view mask_list,
                       const NodeAddress& own, Counter counter,
                       std::int32_t* sum) {
  *sum = 0;
  // Closes HORAX.DAT on the early returns too, so a failed read leaves no handle open.
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kTotalsFileName, OpenMode::kReadWrite, file.out());
  if (Outcome o = ReportIoError(run, error, kTotalsOpenError); o.ends()) {
    return o;
  }
  // The list is compiled once, ahead of the loop; the records then only need matching.
  MaskList list = CompileMaskList(mask_list, own);
  EventLog* detail_log = run.detail_log();
  TotalsReader reader(run.files, file.get());
  TotalsRecord record;
  while (reader.Next(&record)) {
    if (MatchMaskList(list, record.address, detail_log)) {
      *sum = AddWrapping(*sum, CounterOf(record, counter));
    }
  }
  // Next returns false on a failed read as well as at the end, so without this check a partial sum
  // would pass for the whole one.
  if (Outcome o = ReportIoError(run, reader.error(), "Error reading HORAX.DAT");
      o.ends()) {
    return o;
  }
  IgnoreError(file.Close());
  return Outcome::Continue();
}

}  // namespace horax
