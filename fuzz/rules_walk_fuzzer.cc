// A normal run over a node held in memory: HORAX.LIM, HORAX.DAT and two list
// files come from the input.
#include "accounting/totals_record.h"
#include "fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<std::string> pieces = horax::SplitInput(data, size, 4);
  horax::FuzzRun run;
  run.files.SetFile("HORAX.CTL", "ADDRESS 2:5020/9999\r\nFLAG HORAX.FLG\r\n");
  run.files.SetFile("T-HIST.$01", horax::FuzzHistory(700));
  run.files.SetFile("HORAX.LIM", pieces[0]);
  run.files.SetFile("HORAX.DAT", pieces[1]);
  run.files.SetFile("HORAX.LST", pieces[2]);
  run.files.SetFile("NEG.LST", pieces[3]);
  int code = run.Run({});
  if (code != 0 && code != 1) std::abort();
  // The totals keep their whole records; at most one is added.
  std::size_t before = pieces[1].size() / horax::kTotalsRecordSize;
  std::size_t after =
      run.files.GetFile("HORAX.DAT").size() / horax::kTotalsRecordSize;
  if (after != before && after != before + 1) std::abort();
  return 0;
}
