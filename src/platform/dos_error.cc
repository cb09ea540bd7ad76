// Words for DOS error numbers.
#include "platform/dos_error.h"

#include "platform/file_system.h"

namespace horax {

std::string_view DosErrorWords(DosError error) {
  switch (error) {
    case kOk:
      return "Success";
    case kFileNotFound:
    case kPathNotFound:
      return "No such file or directory";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "Permission denied";
    case kLockViolation:
      return "Resource temporarily unavailable";
    case kFileExists:
      return "File exists";
    case kReadPastEnd:
      return "The file ends too soon";
    case kDiskFull:
      return "No space left on device";
    case kFileNotOpen:
    case kNotOpenForInput:
    case kNotOpenForOutput:
      return "Bad file descriptor";
  }
  // DosError is a plain 16-bit number, so values without a case can arrive; they end here, outside
  // the switch.
  return "Input/output error";
}

// The wording for layers that bring none of their own: FileLayer::ErrorText falls back to it when
// its store has no ErrorText.
std::string FileSystem::ErrorText(DosError error) const {
  return std::string(DosErrorWords(error));
}

}  // namespace horax
