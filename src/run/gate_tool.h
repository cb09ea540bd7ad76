// horax-gate: tells a mailer at login whether the node's lists refuse an
// address, so that the mailer can refuse the session (the binkd hook of
// examples/binkd asks it).
#ifndef HORAX_RUN_GATE_TOOL_H_
#define HORAX_RUN_GATE_TOOL_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace horax {

inline constexpr int kGateLetIn = 0;
inline constexpr int kGateRefused = 1;
inline constexpr int kGateFailed = 2;

// Runs the tool with its arguments (program name left out):
// LIST [LIST ...] -- ADDRESS [ADDRESS ...], in the node directory. Returns
// 0 when no list refuses any of the addresses, 1 when one does (with one
// line that names the address and the list), 2 on bad arguments or a file
// that cannot be read; -h, --help or /? show the usage and return 0.
int RunGateTool(const std::vector<std::string>& args, FileSystem& files,
                Console& console);

}  // namespace horax

#endif  // HORAX_RUN_GATE_TOOL_H_
