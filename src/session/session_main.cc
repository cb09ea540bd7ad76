// horax-session: appends one session to a mailer's history file.
#include <string>
#include <vector>

#include "platform/native.h"
#include "session/session_tool.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunSessionTool(std::vector<std::string>(argv + 1, argv + argc),
                               horax::Platform{files, console, clock});
}
