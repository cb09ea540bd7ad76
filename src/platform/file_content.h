// The content of a file, read whole for the readers that look at every
// byte of it.
#ifndef HORAX_PLATFORM_FILE_CONTENT_H_
#define HORAX_PLATFORM_FILE_CONTENT_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

// Appends what is left of the open file, from its position to its end, to
// *content; the error of the first read that fails.
[[nodiscard]] DosError ReadToEnd(FileSystem& files, FileHandle file,
                                 std::string* content);

// Sets *content to every byte of the file `name`; the error of opening or
// reading it (then *content holds what was read before).
[[nodiscard]] DosError ReadWholeFile(FileSystem& files, std::string_view name,
                                     std::string* content);

}  // namespace horax

#endif  // HORAX_PLATFORM_FILE_CONTENT_H_
