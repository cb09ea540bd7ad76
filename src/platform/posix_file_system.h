// What the real file layer has of its own on a POSIX system.
#ifndef HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_
#define HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <string>

#include "platform/dos_error.h"
#include "platform/native_file_system.h"

namespace horax {

using PosixFileSystem = NativeFileSystem;

// Maps errno after a failed call on `path` to a DOS error number.
DosError DosErrorFromErrno(int err, const std::string& path);

}  // namespace horax

#endif  // HORAX_PLATFORM_POSIX_FILE_SYSTEM_H_
