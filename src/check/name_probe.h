// What a read-only open tells about a file name of the node: there is a
// file, there is none but its directory is there, or the name cannot be a
// file at all. Nothing is created.
#ifndef HORAX_CHECK_NAME_PROBE_H_
#define HORAX_CHECK_NAME_PROBE_H_

#include <string_view>

#include "platform/file_system.h"

namespace horax {

enum class NameState {
  kFile,         // a file that can be read
  kMissing,      // no such file; its directory exists, so it can be made
  kNoDirectory,  // the directory of the name does not exist
  kUnusable,     // a directory, or a file that may not be read
};

NameState ProbeName(FileSystem& files, std::string_view name);

}  // namespace horax

#endif  // HORAX_CHECK_NAME_PROBE_H_
