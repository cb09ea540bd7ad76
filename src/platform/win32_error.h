// Win32 error numbers told as the DOS error numbers HORAX reports.
#ifndef HORAX_PLATFORM_WIN32_ERROR_H_
#define HORAX_PLATFORM_WIN32_ERROR_H_

#include <cstdint>

#include "platform/dos_error.h"

namespace horax {

// The DOS error number of a failed Win32 file call, from its GetLastError().
// Pure arithmetic: it builds and is tested on every system.
DosError DosErrorFromWin32(std::uint32_t error);

}  // namespace horax

#endif  // HORAX_PLATFORM_WIN32_ERROR_H_
