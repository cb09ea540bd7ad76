// What the real file layer has of its own on Windows.
#ifndef HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <string>

#include "platform/dos_error.h"
#include "platform/native_file_system.h"

namespace horax {

using WindowsFileSystem = NativeFileSystem;

// The name of the named mutex that is the node lock of the directory `dir`,
// in the global namespace so that runs in every session (a mailer running as
// a service, a console) meet on it. It is made from the directory's identity
// on its volume, not from how the path is spelt: a drive letter or a network
// path, a short or a long name, any letter case all give the same lock.
// Fails when the directory cannot be opened.
DosError NodeLockName(const std::string& dir, std::string* name);

}  // namespace horax

#endif  // HORAX_PLATFORM_WINDOWS_FILE_SYSTEM_H_
