// A list file as horax-gate reads it, for horax-check: its lines, ended as
// the operator typed them, and what in its bytes the gate or horax takes
// otherwise than typed (line ends horax's own search for an entry reads
// otherwise, a last line without its end, text behind a Ctrl-Z).
#ifndef HORAX_CHECK_LIST_TEXT_H_
#define HORAX_CHECK_LIST_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "text/finding.h"

namespace horax {

struct ListText {
  DosError error = kOk;  // of opening or reading the file
  // As the gate reads them (kListLineEnds), each cut to 255 characters, up
  // to a Ctrl-Z; lines[i] is line i + 1 as an editor counts lines.
  std::vector<std::string> lines;
  std::vector<Finding> findings;  // in the order of their lines
};

// Reads the list `name` through `files`; findings name the file `name`.
ListText ReadListText(FileSystem& files, std::string_view name);

// The same for a list's content.
ListText ListTextOf(std::string_view name, std::string_view content);

}  // namespace horax

#endif  // HORAX_CHECK_LIST_TEXT_H_
