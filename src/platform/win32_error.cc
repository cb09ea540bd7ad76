// The one table from Win32 error numbers to DOS error numbers.
#include "platform/win32_error.h"

namespace horax {
namespace {

struct Win32ToDos {
  std::uint32_t win32;
  DosError dos;
};

// Win32 numbers are written as numbers, with their names beside them, so
// that the table needs no Windows header.
constexpr Win32ToDos kTable[] = {
    {0, kOk},  // ERROR_SUCCESS
    // The first Win32 numbers are the DOS numbers they grew out of.
    {2, kFileNotFound},      // ERROR_FILE_NOT_FOUND
    {3, kPathNotFound},      // ERROR_PATH_NOT_FOUND
    {4, kTooManyOpenFiles},  // ERROR_TOO_MANY_OPEN_FILES
    {5, kAccessDenied},      // ERROR_ACCESS_DENIED
    // A handle the system does not know: the file is not open, as EBADF
    // reads on POSIX.
    {6, kFileNotOpen},  // ERROR_INVALID_HANDLE
    // A drive, share or directory part that is not there, or a name Windows
    // cannot take at all: DOS answered "path not found" to all of them.
    {15, kPathNotFound},   // ERROR_INVALID_DRIVE
    {53, kPathNotFound},   // ERROR_BAD_NETPATH
    {67, kPathNotFound},   // ERROR_BAD_NET_NAME
    {123, kPathNotFound},  // ERROR_INVALID_NAME
    {161, kPathNotFound},  // ERROR_BAD_PATHNAME
    {206, kPathNotFound},  // ERROR_FILENAME_EXCED_RANGE
    {267, kPathNotFound},  // ERROR_DIRECTORY
    // Another program holds the file with a sharing mode that excludes
    // HORAX, or has locked the bytes HORAX reads or writes. DOS returned
    // "access denied" for both from the open, read or write; only its
    // extended error told 32 or 33. (33 must not come through as is, either:
    // it is the file layer's answer for a node lock held by another run.)
    {32, kAccessDenied},  // ERROR_SHARING_VIOLATION
    {33, kAccessDenied},  // ERROR_LOCK_VIOLATION
    // No room: what a short write reports everywhere.
    {39, kDiskFull},    // ERROR_HANDLE_DISK_FULL
    {112, kDiskFull},   // ERROR_DISK_FULL
    {223, kDiskFull},   // ERROR_FILE_TOO_LARGE
    {1295, kDiskFull},  // ERROR_DISK_QUOTA_EXCEEDED
    // A create-new that found the file.
    {80, kFileExists},   // ERROR_FILE_EXISTS
    {183, kFileExists},  // ERROR_ALREADY_EXISTS
};

}  // namespace

DosError DosErrorFromWin32(std::uint32_t error) {
  for (const Win32ToDos& entry : kTable) {
    if (entry.win32 == error) return entry.dos;
  }
  // Whatever else Windows refuses (write protection, a drive not ready, a
  // network gone, ...) is "access denied", as on POSIX.
  return kAccessDenied;
}

}  // namespace horax
