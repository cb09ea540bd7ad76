// horax-check: shows an operator how HORAX reads the node's files and what
// is wrong with them, or what a run would do after one session, without
// changing a file.
#ifndef HORAX_CHECK_CHECK_TOOL_H_
#define HORAX_CHECK_CHECK_TOOL_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace horax {

inline constexpr int kCheckClean = 0;     // no findings but notes
inline constexpr int kCheckWarnings = 1;  // warnings, no errors
inline constexpr int kCheckErrors = 2;    // errors: runs of horax stop
inline constexpr int kCheckBadCommandLine = 4;

// Runs the tool with its arguments (program name left out) on the node
// directory that `platform` shows: none, or any of --task N, --history
// FILE and --lists LIST,..., check the node (with the history file of task
// N; the file a mailer writes against the one horax reads; the lists a
// mailer enforces, each to be named by HORAX.LIM, found as horax-gate finds
// them); --session ADDRESS SECONDS in|out makes a dry
// run, which ends with 0 when the run would end with 0 and with 2
// otherwise; -h, --help or /? show the usage and end with 0. Waits for the
// node lock, as horax does, so that it reads no file in the middle of a run.
int RunCheckTool(const std::vector<std::string>& args,
                 const Platform& platform);

}  // namespace horax

#endif  // HORAX_CHECK_CHECK_TOOL_H_
