// DOS text files: lines end in CR (LF after it belongs to the line end),
// Ctrl-Z ends the readable text, lines are read as their first 255
// characters; appending overwrites a Ctrl-Z end mark.
#ifndef HORAX_TEXT_TEXT_FILE_H_
#define HORAX_TEXT_TEXT_FILE_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/join.h"

namespace horax {

inline constexpr char kCtrlZ = 26;
inline constexpr std::string_view kLineEnd = "\r\n";

// Which characters end a line.
enum class LineEnds {
  // As HORAX reads its files: a CR (with the LF after it); an LF alone is
  // a character of the line.
  kDos,
  // As the operator typed them: CR LF, an LF alone or a CR alone; what a
  // program that reads a file the operator edits by hand (a list, for the
  // gate and the checker) takes for a line.
  kAny,
};

class TextReader {
 public:
  // Reads the open file `file` from its position; a failed read ends the
  // text and is kept in error().
  TextReader(FileSystem& files, FileHandle file,
             LineEnds ends = LineEnds::kDos);
  // Reads `text` itself, as if it were a file's content.
  explicit TextReader(std::string_view text, LineEnds ends = LineEnds::kDos);

  // True when the next character is a Ctrl-Z or no character is left.
  bool AtEnd();
  // The next line without its line end, cut to 255 characters; the rest of
  // a longer line is skipped.
  std::string ReadLine();
  // The line ReadLine gave last ended in a line end or at a Ctrl-Z, not at
  // the end of the file: a line being appended while the file is read has
  // no end yet.
  bool line_ended() const { return line_ended_; }
  DosError error() const { return error_; }

 private:
  bool Fill();  // false when no character is left

  FileSystem* files_ = nullptr;
  FileHandle file_ = kNoFile;
  LineEnds ends_ = LineEnds::kDos;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool exhausted_ = false;
  bool line_ended_ = false;
  DosError error_ = kOk;
};

// Opens `name` with `mode` for appending: writing starts at the end of the
// file, or at the first Ctrl-Z among its last 128 bytes, where the file is
// cut. On failure nothing stays open.
[[nodiscard]] DosError OpenForAppend(FileSystem& files, std::string_view name,
                                     OpenMode mode, FileHandle* file);

}  // namespace horax

#endif  // HORAX_TEXT_TEXT_FILE_H_
