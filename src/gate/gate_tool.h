// horax-gate: tells a mailer at login whether the node's lists refuse an
// address, so that the mailer can refuse the session (the binkd hook of
// examples/binkd asks it).
#ifndef HORAX_GATE_GATE_TOOL_H_
#define HORAX_GATE_GATE_TOOL_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace horax {

inline constexpr int kGateLetIn = 0;
inline constexpr int kGateRefused = 1;
inline constexpr int kGateFailed = 2;

// How long the gate waits for a run that holds the node lock before it
// reads the lists without it.
inline constexpr int kGateLockWaitMillis = 10000;

// Runs the tool with its arguments (program name left out):
// LIST [LIST ...] -- ADDRESS [ADDRESS ...], in the node directory. Returns
// 0 when no list refuses any of the addresses, 1 when one does (its last
// line names the address and the list), 2 on bad arguments or a file that
// cannot be read; -h, --help or /? show the usage and return 0. A LIST is
// found among HORAX.LIM's LIST and !LIST lines by the file its name opens
// (ReadListForms); one that HORAX.LIM does not name is not read, a line
// says so, and the tool ends with 2 unless a list HORAX.LIM names refuses.
// The files are read under the node lock, so that no entry is read half
// written; when a run holds the lock longer than kGateLockWaitMillis they
// are read without it, and a last line without its line end is taken for
// one still being written.
int RunGateTool(const std::vector<std::string>& args, const Platform& platform);

}  // namespace horax

#endif  // HORAX_GATE_GATE_TOOL_H_
