// Standard output as the console, with ANSI sequences on a terminal.
#include "platform/terminal_console.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace horax {
namespace {

DosError WriteAll(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EBADF ? kFileNotOpen : kDiskFull;
    if (n == 0) return kDiskFull;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return kOk;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : ansi_(isatty(STDOUT_FILENO) == 1 && getenv("NO_COLOR") == nullptr) {
  // A closed pipe is a failed write, not the end of the process.
  signal(SIGPIPE, SIG_IGN);
}

DosError TerminalConsole::Clear() {
  return ansi_ ? WriteAll("\x1b[2J\x1b[H") : kOk;
}

DosError TerminalConsole::SetColour(int colour) {
  if (!ansi_) return kOk;
  // Palette colours 0-7 are the normal ANSI colours, 8-15 the bright ones;
  // the PC palette orders blue and red the other way round from ANSI.
  static constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = kAnsiOrder[colour & 7];
  std::string sequence = "\x1b[" + std::to_string(colour & 8 ? 90 + base
                                                             : 30 + base) +
                         "m";
  return WriteAll(sequence);
}

DosError TerminalConsole::Write(std::string_view text) {
  return WriteAll(text);
}

DosError TerminalConsole::WriteLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  return WriteAll(line);
}

}  // namespace horax
