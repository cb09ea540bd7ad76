// Files that come into being whole or not at all: written under a temporary
// name beside them, flushed to the disk (but for a view such as the usage
// page), then given their name in one step.
// Every file HORAX writes whole (a negated list, the flag file, HORAX.STA,
// a kept report, the usage page) is written so; files HORAX appends to are
// opened as they are.
#ifndef HORAX_PLATFORM_WHOLE_FILE_H_
#define HORAX_PLATFORM_WHOLE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace horax {

// What becomes of a file that stands under the name already.
enum class WholeFileMode {
  kCreate,   // it is left alone: kFileExists
  kReplace,  // it is replaced (a link itself, never what it points to)
};

// Where the temporary lies: always beside the file, made new and
// exclusively, so that nothing found under its name (a link, another
// program's file) is ever written through or emptied.
enum class TemporaryName {
  // The fixed name TemporaryNameFor(name), for the files of the node,
  // written under the node lock: whatever a run that died left there is
  // removed first.
  kFixed,
  // A name of its own, chosen at random, for files in a directory that
  // others may write while we do (two runs writing one page at once): a
  // name that is taken is never touched, another one is chosen.
  kUnique,
};

// Whether the file's data is flushed to the disk before it gets its name.
enum class WholeFileFlush {
  // A file of the node: after a crash it is either the older file or the
  // whole new one.
  kToDisk,
  // A view made anew at every run (the usage page): after a crash it may be
  // empty or older, never another run's half; not worth the wait for the
  // disk, which can be most of writing a large page.
  kNone,
};

// The fixed temporary name for `name`: the name as the file layer reads it
// (NormalizeDosName: its first 79 characters, without outer blanks, "/" for
// "\") with its last character replaced by "$" ("~" when it is a "$"
// already), so that it lies in the same directory and is never longer.
// Empty for an empty name.
std::string TemporaryNameFor(std::string_view name);

// A unique temporary name for `name` made from `random`: in the same
// directory, "~" and letters and digits from `random`, then ".$$$", never
// longer than 79 characters; empty when the directory leaves no room for
// four such letters, or for an empty name.
std::string UniqueTemporaryNameFor(std::string_view name, std::uint64_t random);

// Writes one file whole: Begin, Write as often as needed, Commit. A writer
// that is not committed (a failure, an early return) closes and removes
// its temporary when it goes.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(FileSystem& files) : files_(files) {}
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  ~WholeFileWriter();

  // Makes the temporary for the file `name`; the error of making it.
  [[nodiscard]] DosError Begin(
      std::string_view name, WholeFileMode mode, TemporaryName place,
      WholeFileFlush flush = WholeFileFlush::kToDisk);
  [[nodiscard]] DosError Write(std::string_view data);
  // Flushes (as Begin was told) and closes the temporary and gives it the
  // name: kFileExists in
  // kCreate mode when `name` stands already, which is left alone. On
  // failure the temporary is removed; naming_failed() tells whether the
  // data was written whole and only giving the name failed.
  [[nodiscard]] DosError Commit();
  bool naming_failed() const { return naming_failed_; }

 private:
  void Abandon();

  FileSystem& files_;
  std::string name_;
  std::string temporary_;
  WholeFileMode mode_ = WholeFileMode::kCreate;
  WholeFileFlush flush_ = WholeFileFlush::kToDisk;
  FileHandle file_ = kNoFile;
  bool naming_failed_ = false;
};

struct WholeFileResult {
  DosError error = kOk;  // kFileExists: `name` was there and is left alone
  // The failure came while the data went into the temporary file (its
  // write, flush or close); otherwise making the temporary or giving it
  // the name failed.
  bool in_writing = false;
};

// Writes the file `name` holding `data` in one go with a WholeFileWriter,
// whoever opens `name`, whenever the process may die, finds no file (or the
// file it replaces) or all of `data`.
WholeFileResult WriteWholeFile(FileSystem& files, std::string_view name,
                               std::string_view data, WholeFileMode mode,
                               TemporaryName place);

// WriteWholeFile of a file of the node that must not exist yet.
inline WholeFileResult CreateWholeFile(FileSystem& files, std::string_view name,
                                       std::string_view data) {
  return WriteWholeFile(files, name, data, WholeFileMode::kCreate,
                        TemporaryName::kFixed);
}

}  // namespace horax

#endif  // HORAX_PLATFORM_WHOLE_FILE_H_
