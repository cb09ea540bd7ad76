// horax: time accounting and limits for the sessions of a FidoNet node.
#include "platform/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"
#include "platform/terminal_console.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  horax::PosixFileSystem files;
  horax::TerminalConsole console;
  horax::SystemClock clock;
  return horax::RunMain(horax::CommandLineWords(argc, argv),
                        horax::Platform{files, console, clock});
}
