// The top of a run: banner, command line, the choice of mode, exit codes.
#ifndef HORAX_RUN_DRIVER_H_
#define HORAX_RUN_DRIVER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

enum class RunMode { kNormal, kReset, kStat, kHelp, kBadCommandLine };

struct CommandLine {
  RunMode mode = RunMode::kNormal;
  // The low 8 bits of a numeric argument; 1 for none or any other word.
  std::uint8_t task_number = 1;
};

// Chooses the mode from the command-line words, in any letter case.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Clears the screen and shows the three banner lines; each write under the
// immediate check.
Outcome ShowBanner(RunContext& run);

// Runs HORAX once with the command-line words; returns the exit code.
int RunMain(const std::vector<std::string>& words, const Platform& platform);

}  // namespace horax

#endif  // HORAX_RUN_DRIVER_H_
