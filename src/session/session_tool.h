// horax-session: appends one session to a history file, so that an operator
// can try the rules without a mailer.
#ifndef HORAX_SESSION_SESSION_TOOL_H_
#define HORAX_SESSION_SESSION_TOOL_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace horax {

inline constexpr int kSessionToolDone = 0;
inline constexpr int kSessionToolFileError = 1;
inline constexpr int kSessionToolBadArguments = 2;

// Runs the tool with its arguments (program name left out): FILE ADDRESS
// SECONDS in|out. Returns 0 when the session was appended, 1 when the file
// could not be used, 2 on bad arguments; -h, --help or /? show the usage
// and return 0.
int RunSessionTool(const std::vector<std::string>& args, FileSystem& files,
                   Console& console);

}  // namespace horax

#endif  // HORAX_SESSION_SESSION_TOOL_H_
