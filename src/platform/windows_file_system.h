// What the real file layer has of its own on Windows.
#ifndef HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <string>

#include "platform/dos_error.h"
#include "platform/native_file_system.h"

namespace horax {

using WindowsFileSystem = NativeFileSystem;

}  // namespace horax

#endif  // HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
