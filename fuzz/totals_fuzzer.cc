// HORAX.DAT as the input: the report, the group sums and the accounting.
#include "accounting/totals_record.h"
#include "fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string totals(reinterpret_cast<const char*>(data), size);
  {
    horax::FuzzRun run;
    run.files.SetFile("HORAX.DAT", totals);
    if (run.Run({"STAT"}) != 0) std::abort();
    // The report is never cut short: three lines and a row per record.
    std::string report = run.files.GetFile("HORAX.STA");
    std::size_t lines = 0;
    for (char c : report) lines += c == '\n';
    if (lines != 3 + size / horax::kTotalsRecordSize) std::abort();
  }
  {
    horax::FuzzRun run;
    run.files.SetFile("HORAX.CTL", "");
    run.files.SetFile("T-HIST.$01", horax::FuzzHistory(30));
    run.files.SetFile("HORAX.LIM",
                      "GROUPALL *:*/*.* 0\r\nLIMITIN ALL -1\r\nGROUPOUT ! 5\r\n");
    run.files.SetFile("HORAX.DAT", totals);
    if (run.Run({}) != 0) std::abort();
  }
  return 0;
}
