// horax-gate: tells whether the node's lists refuse an address.
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "run/gate_tool.h"

int main(int argc, char** argv) {
  horax::PosixFileSystem files;
  horax::TerminalConsole console;
  return horax::RunGateTool(std::vector<std::string>(argv + 1, argv + argc),
                            files, console);
}
