// horax-session: appends one session to a history file, so that an operator
// can try the rules without a mailer; and, for a mailer that writes no
// history file of its own (the binkd hook), appends it and accounts it in
// one step.
#ifndef HORAX_SESSION_SESSION_TOOL_H_
#define HORAX_SESSION_SESSION_TOOL_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace horax {

inline constexpr int kSessionToolDone = 0;
inline constexpr int kSessionToolFileError = 1;
inline constexpr int kSessionToolBadArguments = 2;

// Runs the tool with its arguments (program name left out): FILE ADDRESS
// SECONDS in|out. Returns 0 when the session was appended, 1 when the file
// could not be used, 2 on bad arguments; -h, --help or /? show the usage
// and return 0.
//
// With --account TASK in front, it takes the node lock of the current
// directory (waiting as horax does), appends the session and runs horax for
// task TASK (0 to 255) in the same process, before it lets go of the lock:
// no other session is appended between the two, and a mailer pays for one
// program where it would pay for two. Returns the exit code of that run of
// horax; when the session cannot be appended, horax is not run and the
// tool ends as without --account; when the lock stays held, it ends with
// horax's exit code 1 and line, having written nothing.
int RunSessionTool(const std::vector<std::string>& args,
                   const Platform& platform);

}  // namespace horax

#endif  // HORAX_SESSION_SESSION_TOOL_H_
