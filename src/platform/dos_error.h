// DOS error numbers: how every failed file or console operation is told to
// the rest of HORAX. The same numbers become exit codes of the immediate check.
#ifndef HORAX_PLATFORM_DOS_ERROR_H_
#define HORAX_PLATFORM_DOS_ERROR_H_

#include <cstdint>
#include <string_view>

namespace horax {

using DosError = std::uint16_t;

inline constexpr DosError kOk = 0;
inline constexpr DosError kFileNotFound = 2;
inline constexpr DosError kPathNotFound = 3;
inline constexpr DosError kTooManyOpenFiles = 4;
inline constexpr DosError kAccessDenied = 5;
inline constexpr DosError kLockViolation =
    33;                                      // the node lock is held elsewhere
inline constexpr DosError kFileExists = 80;  // a create-new found the file
inline constexpr DosError kReadPastEnd = 100;  // a read came back short
inline constexpr DosError kDiskFull = 101;     // a write came back short
inline constexpr DosError kFileNotOpen = 103;
inline constexpr DosError kNotOpenForInput = 104;
inline constexpr DosError kNotOpenForOutput = 105;

// The error of a file that is not there: missing, or its directory is.
inline bool IsMissing(DosError error) {
  return error == kFileNotFound || error == kPathNotFound;
}

// Words for a DOS error number, as a POSIX system says them: what the
// tools show where the system gave no words of its own.
std::string_view DosErrorWords(DosError error);

// Marks an operation whose failure is dropped on purpose: nothing is
// reported and nothing later depends on it.
inline void IgnoreError(DosError) {}

}  // namespace horax

#endif  // HORAX_PLATFORM_DOS_ERROR_H_
