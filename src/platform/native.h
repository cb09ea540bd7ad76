// The platform of the system HORAX is built for, chosen here once, so that
// main() and the tests name it without knowing the system.
#ifndef HORAX_PLATFORM_NATIVE_H_
#define HORAX_PLATFORM_NATIVE_H_

#include "platform/native_file_system.h"

#ifdef _WIN32
#include "platform/windows_clock.h"
#include "platform/windows_console.h"
#else
#include "platform/system_clock.h"
#include "platform/terminal_console.h"
#endif

namespace horax {

#ifdef _WIN32
using NativeConsole = WindowsConsole;
using NativeClock = WindowsClock;
#else
using NativeConsole = TerminalConsole;
using NativeClock = SystemClock;
#endif

}  // namespace horax

#endif  // HORAX_PLATFORM_NATIVE_H_
