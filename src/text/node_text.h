// A text file of the node read twice: as HORAX reads it, line by line with
// its own reader, and as its bytes stand, for what the reader passes over
// without a word (line ends, long lines, text behind a Ctrl-Z).
#ifndef HORAX_TEXT_NODE_TEXT_H_
#define HORAX_TEXT_NODE_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/finding.h"
#include "platform/file_system.h"

namespace horax {

struct TextLine {
  std::string text;  // as HORAX reads it: up to its CR, cut to 255
  int line = 0;      // the line where it begins, as an editor counts them
};

struct NodeText {
  DosError error = kOk;  // of opening or reading the file
  std::vector<TextLine> lines;
  std::vector<Finding> findings;
  // Its lines end in LF without CR: HORAX reads it as one line, and what
  // else is found in it follows from that alone.
  bool lf_only = false;
};

// Reads `name` through `files`; findings name the file `name`.
NodeText ReadNodeText(FileSystem& files, std::string_view name);

// The same for a file's content.
NodeText NodeTextOf(std::string_view name, std::string_view content);

// Of the findings of a file with LF line ends, keeps the line ends' and the
// errors, and drops what follows from reading the file as one line.
void KeepLineEndsAndErrors(std::vector<Finding>& findings);

}  // namespace horax

#endif  // HORAX_TEXT_NODE_TEXT_H_
