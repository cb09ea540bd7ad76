// Usage texts of the small tools.
#include "runtime/tool_help.h"

namespace horax {

// Recognises a request for the usage and writes the texts that answer it or a bad command line;
// console errors are dropped, so a failed write does not change the exit code returned.
bool IsHelpRequest(const std::vector<std::string>& args) {
  return args.size() == 1 &&
         (args[0] == "-h" || args[0] == "--help" || args[0] == "/?");
}

void ShowUsage(Console& console, std::span<const std::string_view> usage) {
  for (std::string_view line : usage) IgnoreError(console.WriteLine(line));
}

int RefuseArguments(Console& console, std::string_view complaint,
                    std::span<const std::string_view> usage, int exit_code) {
  IgnoreError(console.WriteLine(complaint));
  ShowUsage(console, usage);
  return exit_code;
}

}  // namespace horax
