// horax-gate: tells whether the node's lists refuse an address.
#include <string>
#include <vector>

#include "gate/gate_tool.h"
#include "platform/native.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunGateTool(std::vector<std::string>(argv + 1, argv + argc),
                            horax::Platform{files, console, clock});
}
