// How DOS file names map onto a POSIX file system.
#ifndef HORAX_PLATFORM_DOS_NAME_H_
#define HORAX_PLATFORM_DOS_NAME_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

// The name as DOS reads it: its first 79 characters, without the blanks at
// its start and end, with "/" for every "\".
std::string NormalizeDosName(std::string_view name);

// The host path of a normalized name below `base_dir`: a name starting with
// "/" is absolute; every component that does not exist as written is looked
// up without regard to letter case, and kept as written when nothing matches.
std::string ResolveDosName(const std::string& base_dir,
                           const std::string& normalized);

}  // namespace horax

#endif  // HORAX_PLATFORM_DOS_NAME_H_
