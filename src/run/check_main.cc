// horax-check: the node's files as HORAX reads them, and dry runs.
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/system_clock.h"
#include "platform/terminal_console.h"
#include "run/check_tool.h"

int main(int argc, char** argv) {
  horax::PosixFileSystem files;
  horax::TerminalConsole console;
  horax::SystemClock clock;
  return horax::RunCheckTool(std::vector<std::string>(argv + 1, argv + argc),
                             horax::Platform{files, console, clock});
}
