// HORAX.CTL as the input: settings, the history file name, the log header.
#include "config/control_file.h"
#include "fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  horax::FuzzRun run;
  run.files.SetFile("HORAX.CTL",
                    std::string(reinterpret_cast<const char*>(data), size));
  run.files.SetFile("T-HIST.$01", horax::FuzzHistory(60));
  run.files.SetFile("HORAX.LIM", "LIMITALL ALL 0\r\n");
  int code = run.Run({});
  // Whatever the settings, a run ends in a documented way.
  if (code != 0 && code != 1 && code != 2 && code != 3 && code != 5) std::abort();
  return 0;
}
