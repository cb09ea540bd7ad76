// The platform of the system HORAX is built for, chosen here once, so that
// main() and the tests name it without knowing the system.
#ifndef HORAX_PLATFORM_NATIVE_H_
#define HORAX_PLATFORM_NATIVE_H_

#ifdef _WIN32
#include "platform/windows_clock.h"
#include "platform/windows_console.h"
#include "platform/windows_file_system.h"
#else
#include "platform/posix_file_system.h"
#include "platform/system_clock.h"
#include "platform/terminal_console.h"
#endif

namespace horax {

#ifdef _WIN32
using NativeFileSystem = WindowsFileSystem;
using NativeConsole = WindowsConsole;
using NativeClock = WindowsClock;
#else
using NativeFileSystem = PosixFileSystem;
using NativeConsole = TerminalConsole;
using NativeClock = SystemClock;
#endif

}  // namespace horax

#endif  // HORAX_PLATFORM_NATIVE_H_
