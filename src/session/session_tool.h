// horax-session: appends one session to a history file, so that an operator
// can try the rules without a mailer; and, for a mailer that writes no
// history file of its own (the binkd hook), appends it to the history file
// horax reads and accounts it in one step.
#ifndef HORAX_SESSION_SESSION_TOOL_H_
#define HORAX_SESSION_SESSION_TOOL_H_

#include <string>
#include <vector>

#include "platform/platform.h"

namespace horax {

inline constexpr int kSessionToolDone = 0;
inline constexpr int kSessionToolFileError = 1;
inline constexpr int kSessionToolBadArguments = 2;
// --account with a FILE that is not the history file horax TASK reads.
inline constexpr int kSessionToolNotTheHistoryFile = 3;

// Runs the tool with its arguments (program name left out): FILE ADDRESS
// SECONDS in|out. Returns 0 when the session was appended, 1 when the file
// could not be used, 2 on bad arguments; -h, --help or /? show the usage
// and return 0. Run by root in the directory of another user
// (RefusesForeignNode) it writes nothing and returns 1.
//
// With --account TASK in front, and no FILE, it takes the node lock of the
// current directory (waiting as horax does), reads HORAX.CTL, appends the
// session to the history file that "horax TASK" reads (SYSPATH and the task
// number, HistoryFileName) and runs horax for task TASK (0 to 255) in the
// same process, before it lets go of the lock: no other session is
// appended between the two, and a mailer pays for one program where it
// would pay for two. Returns the exit code of that run of horax; when the
// session cannot be appended (HORAX.CTL cannot be read among the causes),
// horax is not run and the tool ends with 1; when the lock stays held, it
// ends with horax's exit code 1 and line, having written nothing. A FILE
// given after TASK is taken when it is that history file however it is
// spelt (the file it opens, IdentityOf); any other FILE is refused with 3,
// nothing written.
int RunSessionTool(const std::vector<std::string>& args,
                   const Platform& platform);

}  // namespace horax

#endif  // HORAX_SESSION_SESSION_TOOL_H_
