// What the fuzz targets share: an in-memory node directory and in-process
// runs of HORAX on it.
#ifndef HORAX_FUZZ_FUZZ_NODE_H_
#define HORAX_FUZZ_FUZZ_NODE_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/session_writer.h"
#include "run/driver.h"
#include "support/fake_file_system.h"
#include "support/test_platform.h"

namespace horax {

// The input cut into `count` pieces at the byte 0xFF; missing pieces are
// empty.
inline std::vector<std::string> SplitInput(const std::uint8_t* data,
                                           std::size_t size,
                                           std::size_t count) {
  std::vector<std::string> pieces(count);
  std::size_t piece = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && piece + 1 < count) {
      ++piece;
      continue;
    }
    pieces[piece] += static_cast<char>(data[i]);
  }
  return pieces;
}

struct FuzzRun {
  FakeFileSystem files;
  RecordingConsole console;
  FixedClock clock;

  int Run(const std::vector<std::string>& args) {
    int code = RunMain(args, Platform{files, console, clock});
    if (files.open_files() != 0) std::abort();  // every file closed again
    if (files.node_locked()) std::abort();      // the lock given back
    return code;
  }
};

// A history file of one inbound session of `duration` seconds from
// 2:5020/77.0.
inline std::string FuzzHistory(std::int32_t duration) {
  SessionRecord record = MakeSessionRecord(
      Session{{2, 5020, 77, 0}, SessionDirection::kInbound, duration});
  return std::string("\xF1\x00", 2) +
         std::string(record.bytes.begin(), record.bytes.end());
}

}  // namespace horax

#endif  // HORAX_FUZZ_FUZZ_NODE_H_
