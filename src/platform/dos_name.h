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

// A normalized name without its "./" parts: "./FREQ.LST" and "FREQ.LST"
// name one file of the current directory.
std::string WithoutCurrentDirectory(std::string_view normalized);

// What `name` stands for on the disk (FileSystem::Identify), for telling
// whether two names mean one file. Where it cannot be looked up (its
// directory is missing), the name itself as DOS compares it: two such
// names are one file when they are spelt alike.
FileIdentity IdentityOf(FileSystem& files, std::string_view name);

}  // namespace horax

#endif  // HORAX_PLATFORM_DOS_NAME_H_
