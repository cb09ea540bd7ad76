// horax-gate: tells whether the node's lists refuse an address.
#include <string>
#include <vector>

#include "platform/native.h"
#include "run/gate_tool.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  return horax::RunGateTool(std::vector<std::string>(argv + 1, argv + argc),
                            files, console);
}
