// Root in the node directory of another user.
#include "runtime/node_owner.h"

namespace horax {

// Builds the command as a shell would have to read it, so that it can be typed as shown. Only the
// arguments are quoted; owner and program go in as given.
std::string ForeignNodeLine(std::string_view owner, std::string_view program,
                            const std::vector<std::string>& args) {
  std::string command(program);
  for (const std::string& arg : args) {
    // A word the shell would split or expand is shown quoted.
    const bool plain =
        !arg.empty() &&
        arg.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
            "0123456789-_./:,+=@%") == std::string::npos;
    if (plain) {
      command += " " + arg;
      continue;
    }
    command += " '";
    for (char c : arg) {
      if (c == '\'') {
        // Single quotes cannot hold a quote: close, add an escaped one, reopen.
        command += "'\\''";
      } else {
        command += c;
      }
    }
    command += "'";
  }
  return "The node directory belongs to " + std::string(owner) +
         ": run this as " + std::string(owner) + ", not as root (runuser -u " +
         std::string(owner) + " -- " + command + "); nothing was changed.";
}

bool RefusesForeignNode(const Platform& platform, std::string_view program,
                        const std::vector<std::string>& args) {
  const std::string owner = platform.files.ForeignNodeOwner();
  if (owner.empty()) return false;
  // The refusal stands even when the console cannot show it.
  IgnoreError(
      platform.console.WriteLine(ForeignNodeLine(owner, program, args)));
  return true;
}

}  // namespace horax
