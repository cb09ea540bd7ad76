// The mailer's history file as the input.
#include "fuzz_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  horax::FuzzRun run;
  run.files.SetFile("HORAX.CTL", "");
  run.files.SetFile("HORAX.LIM", "LIMITALL ALL 0\r\nGROUPIN ALL 0\r\n");
  run.files.SetFile("T-HIST.$01",
                    std::string(reinterpret_cast<const char*>(data), size));
  int code = run.Run({});
  // Run has already aborted on a file left open or a lock still held; here an exit code other than
  // 0, 1 or 2 counts as a crash.
  if (code != 0 && code != 1 && code != 2) std::abort();
  return 0;
}
