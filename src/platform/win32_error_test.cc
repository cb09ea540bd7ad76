/*
 * Checks DosErrorFromWin32 against a second, written-out list of Win32 numbers and the DOS errors
 * expected for them. The list repeats the numbers of the mapping table and adds some that are not
 * in it, which must come out as kAccessDenied. An entry that is given another DOS error there has
 * to be changed here as well.
 */
#include "platform/win32_error.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace horax {
namespace {

// The rows for 100 and 101 show that a number without an entry is not passed through as if it were
// a DOS number, and 0xFFFFFFFF tries the largest value the parameter can hold.
TEST(Win32ErrorTest, EveryWin32NumberGivesTheDosNumberADosProgramSaw) {
  const struct {
    std::uint32_t win32;
    DosError dos;
    const char* name;
  } cases[] = {
      {0, kOk, "ERROR_SUCCESS"},
      {2, kFileNotFound, "ERROR_FILE_NOT_FOUND"},
      {3, kPathNotFound, "ERROR_PATH_NOT_FOUND"},
      {4, kTooManyOpenFiles, "ERROR_TOO_MANY_OPEN_FILES"},
      {5, kAccessDenied, "ERROR_ACCESS_DENIED"},
      {6, kFileNotOpen, "ERROR_INVALID_HANDLE"},
      {15, kPathNotFound, "ERROR_INVALID_DRIVE"},
      {53, kPathNotFound, "ERROR_BAD_NETPATH"},
      {67, kPathNotFound, "ERROR_BAD_NET_NAME"},
      {123, kPathNotFound, "ERROR_INVALID_NAME"},
      {161, kPathNotFound, "ERROR_BAD_PATHNAME"},
      {206, kPathNotFound, "ERROR_FILENAME_EXCED_RANGE"},
      {267, kPathNotFound, "ERROR_DIRECTORY"},
      {32, kAccessDenied, "ERROR_SHARING_VIOLATION"},
      {33, kAccessDenied, "ERROR_LOCK_VIOLATION"},
      {39, kDiskFull, "ERROR_HANDLE_DISK_FULL"},
      {112, kDiskFull, "ERROR_DISK_FULL"},
      {223, kDiskFull, "ERROR_FILE_TOO_LARGE"},
      {1295, kDiskFull, "ERROR_DISK_QUOTA_EXCEEDED"},
      {80, kFileExists, "ERROR_FILE_EXISTS"},
      {183, kFileExists, "ERROR_ALREADY_EXISTS"},
      // Anything else is "access denied".
      {1, kAccessDenied, "ERROR_INVALID_FUNCTION"},
      {19, kAccessDenied, "ERROR_WRITE_PROTECT"},
      {21, kAccessDenied, "ERROR_NOT_READY"},
      {87, kAccessDenied, "ERROR_INVALID_PARAMETER"},
      {100, kAccessDenied, "ERROR_TOO_MANY_SEMAPHORES, not a DOS 100"},
      {101, kAccessDenied, "ERROR_EXCL_SEM_ALREADY_OWNED, not a DOS 101"},
      {0xFFFFFFFF, kAccessDenied, "no error at all"},
  };
  for (const auto& c : cases) {
    // The number and name are printed on failure, since all rows share this one line.
    EXPECT_EQ(DosErrorFromWin32(c.win32), c.dos) << c.win32 << " " << c.name;
  }
}

}  // namespace
}  // namespace horax
