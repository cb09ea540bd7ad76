// horax: time accounting and limits for the sessions of a FidoNet node.
#include "platform/command_line.h"
#include "platform/native.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  horax::NativeFileSystem files;
  horax::NativeConsole console;
  horax::NativeClock clock;
  return horax::RunMain(horax::CommandLineWords(argc, argv),
                        horax::Platform{files, console, clock});
}
