// SumGroupTotals: one pass over HORAX.DAT, matching each address.
#include "accounting/group_totals.h"

#include "accounting/totals_reader.h"
#include "address/mask.h"
#include "config/failure_report.h"

namespace horax {

Outcome SumGroupTotals(RunContext& run, std::string_view mask_list,
                       CounterCode code, std::int32_t* sum) {
  *sum = 0;
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kTotalsFileName, OpenMode::kReadWrite, file.out());
  if (Outcome o = ReportIoError(run, error, "Error opening HORAX.DAT");
      o.ends()) {
    return o;
  }
  // The group's counter is TotalTime for every code but 0 and 1.
  CounterCode selector = code == 0 || code == 1 ? code : 10;
  MaskList list = CompileMaskList(mask_list, run.settings.own_address);
  TotalsReader reader(run.files, file.get());
  TotalsRecord record;
  char text[kMaxAddressText];
  while (reader.Next(&record)) {
    std::string_view address(text, FormatAddressTo(record.address, text));
    if (MatchMaskList(run, list, address)) {
      *sum = AddWrapping(*sum, SelectedCounter(record, selector));
    }
  }
  if (Outcome o = ReportIoError(run, reader.error(), "Error reading HORAX.DAT");
      o.ends()) {
    return o;
  }
  (void)file.Close();
  return Outcome::Continue();
}

}  // namespace horax
