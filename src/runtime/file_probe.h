// The file probe: does a file exist, with the answer in the log.
#ifndef HORAX_RUNTIME_FILE_PROBE_H_
#define HORAX_RUNTIME_FILE_PROBE_H_

#include <string_view>

#include "runtime/run_context.h"

namespace horax {

// Tries to open the named file for reading and closes it again; true when
// that worked. While detail logging is on, writes the answer to the log:
// "File <name> exists result: TRUE" (or FALSE).
bool ProbeFile(RunContext& run, std::string_view name);

}  // namespace horax

#endif  // HORAX_RUNTIME_FILE_PROBE_H_
