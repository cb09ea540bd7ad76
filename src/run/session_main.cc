// horax-session: appends one session to a mailer's history file.
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "run/session_tool.h"

int main(int argc, char** argv) {
  horax::PosixFileSystem files;
  horax::TerminalConsole console;
  return horax::RunSessionTool(std::vector<std::string>(argv + 1, argv + argc),
                               files, console);
}
