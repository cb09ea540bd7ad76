// The words the system gives for a failed open, as the tools show them
// (FileSystem::ErrorText): learnt from the real file layer failing the same
// way, so that a test of a program's message holds on every system.
#ifndef HORAX_TESTS_SUPPORT_SYSTEM_WORDS_H_
#define HORAX_TESTS_SUPPORT_SYSTEM_WORDS_H_

#include <string>

#include "platform/native_file_system.h"

namespace horax {

// The words for opening `name` with `mode` in the directory `dir`; empty
// when the open succeeds.
inline std::string WordsForOpening(const std::string& dir,
                                   const std::string& name, OpenMode mode) {
  NativeFileSystem files(dir);
  FileHandle file = kNoFile;
  const DosError error = files.Open(name, mode, &file);
  if (error == kOk) {
    IgnoreError(files.Close(file));
    return {};
  }
  return files.ErrorText(error);
}

}  // namespace horax

#endif  // HORAX_TESTS_SUPPORT_SYSTEM_WORDS_H_
