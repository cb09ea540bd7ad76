// How DOS file names map onto a POSIX file system.
#ifndef HORAX_PLATFORM_POSIX_DOS_NAME_H_
#define HORAX_PLATFORM_POSIX_DOS_NAME_H_

#include <string>

namespace horax {

// The host path of a normalized name below `base_dir`: a name starting with
// "/" is absolute; every component that does not exist as written is looked
// up without regard to letter case, and kept as written when nothing matches.
std::string ResolveDosName(const std::string& base_dir,
                           const std::string& normalized);

}  // namespace horax

#endif  // HORAX_PLATFORM_POSIX_DOS_NAME_H_
