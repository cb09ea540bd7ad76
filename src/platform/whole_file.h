// Files that come into being whole or not at all: written under a temporary
// name beside them, flushed to the disk, then renamed in one step.
#ifndef HORAX_PLATFORM_WHOLE_FILE_H_
#define HORAX_PLATFORM_WHOLE_FILE_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

// The temporary name CreateWholeFile uses for `name`: the name as the file
// layer reads it (NormalizeDosName: its first 79 characters, without outer
// blanks, "/" for "\") with its last character replaced by "$" ("~" when it
// is a "$" already), so that it lies in the same directory and is never
// longer. Empty for an empty name.
std::string TemporaryNameFor(std::string_view name);

struct WholeFileResult {
  DosError error = kOk;  // kFileExists: `name` was there and is left alone
  // The failure came while the data went into the temporary file (its
  // write, flush or close); otherwise making the temporary or giving it
  // the name failed.
  bool in_writing = false;
};

// Creates the file `name` holding `data`: `data` goes into the temporary
// file, which is flushed, closed and renamed to `name`, so that whoever
// opens `name`, whenever the process may die, finds no file or all of
// `data`. An existing `name` is never replaced. The temporary is made new
// and exclusively, so that nothing already there (a link, another file) is
// written through or emptied: whatever a run that died left under its name
// is removed first. On any failure the temporary is removed again.
WholeFileResult CreateWholeFile(FileSystem& files, std::string_view name,
                                std::string_view data);

}  // namespace horax

#endif  // HORAX_PLATFORM_WHOLE_FILE_H_
