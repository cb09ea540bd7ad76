// The usage text of the small tools (horax-session, horax-gate,
// horax-check) and the answer to a bad command line.
#ifndef HORAX_RUNTIME_TOOL_HELP_H_
#define HORAX_RUNTIME_TOOL_HELP_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace horax {

// True for a command line that asks for the usage: -h, --help or /? alone.
bool IsHelpRequest(const std::vector<std::string>& args);

// Writes the lines of `usage`; errors ignored.
void ShowUsage(Console& console, std::span<const std::string_view> usage);

// Writes the complaint and then the usage; returns `exit_code`.
int RefuseArguments(Console& console, std::string_view complaint,
                    std::span<const std::string_view> usage, int exit_code);

}  // namespace horax

#endif  // HORAX_RUNTIME_TOOL_HELP_H_
