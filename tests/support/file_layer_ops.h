// Whole-file operations through a file layer, for the tests of the real
// file layers: every open mode by name, a file read or written in one go.
#ifndef HORAX_TESTS_SUPPORT_FILE_LAYER_OPS_H_
#define HORAX_TESTS_SUPPORT_FILE_LAYER_OPS_H_

#include <string>

#include "platform/file_system.h"

namespace horax {

inline const char* ModeName(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadOnly:
      return "read-only";
    case OpenMode::kReadWrite:
      return "read-write";
    case OpenMode::kOpenOrCreate:
      return "open-or-create";
    case OpenMode::kCreateNew:
      return "create-new";
  }
  return "?";
}

inline constexpr OpenMode kAllModes[] = {
    OpenMode::kReadOnly, OpenMode::kReadWrite, OpenMode::kOpenOrCreate,
    OpenMode::kCreateNew};

// The whole content of `name` (up to 4 KB) read through the file layer, or
// "<error N>".
inline std::string ReadAll(FileSystem& files, const std::string& name) {
  FileHandle f = kNoFile;
  if (DosError e = files.Open(name, OpenMode::kReadOnly, &f); e != kOk) {
    return "<error " + std::to_string(e) + ">";
  }
  std::string content(4096, '\0');
  std::size_t count = 0;
  DosError e = files.Read(f, content.data(), content.size(), &count);
  IgnoreError(files.Close(f));
  if (e != kOk) return "<error " + std::to_string(e) + ">";
  content.resize(count);
  return content;
}

// Opens `name` with `mode`, writes `data` and closes it; the first error.
inline DosError WriteFile(FileSystem& files, const std::string& name,
                          OpenMode mode, const std::string& data) {
  FileHandle f = kNoFile;
  if (DosError e = files.Open(name, mode, &f); e != kOk) return e;
  DosError e = files.Write(f, data);
  DosError c = files.Close(f);
  return e != kOk ? e : c;
}

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_FILE_LAYER_OPS_H_
