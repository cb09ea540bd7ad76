// DOS file names as every file layer reads them.
#ifndef HORAX_PLATFORM_DOS_NAME_H_
#define HORAX_PLATFORM_DOS_NAME_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

// The name as DOS reads it: its first 79 characters, without the blanks at
// its start and end, with "/" for every "\".
std::string NormalizeDosName(std::string_view name);

// The same text for every name that DOS takes for the same file: the
// normalized name with its letters a to z upper-cased.
std::string DosNameKey(std::string_view name);

}  // namespace horax

#endif  // HORAX_PLATFORM_DOS_NAME_H_
