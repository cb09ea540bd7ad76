// Reading a node's text file as HORAX does, and looking at its bytes.
#include "text/node_text.h"

#include <algorithm>

#include "platform/file_content.h"
#include "text/number.h"
#include "text/text_file.h"

namespace horax {
namespace {

// Goes over the same bytes twice: through TextReader for the lines as HORAX sees them, and
// directly for what that reader passes over. NodeTextOf pairs the two by index, the nth line read
// with the nth offset from LineStarts, so LineStarts has to split the text just as TextReader
// does. EditorLines then turns byte offsets into the line numbers shown in findings, which come
// out in line order.
constexpr std::string_view kLfOnlyText =
    "LF line ends without CR: HORAX reads the whole file as one line (its "
    "first 255 characters); convert it with unix2dos";

// Where each line that HORAX reads begins: a line ends at a CR (with an LF
// behind it) and the text at a Ctrl-Z, as TextReader has it.
std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != kCtrlZ) {
    starts.push_back(pos);
    std::size_t end = text.find_first_of("\r\x1a", pos);
    if (end == std::string_view::npos || text[end] == kCtrlZ) break;
    // An LF alone starts no line here: "A\r\nB\rC" gives the offsets 0, 3 and 5, but "A\nB" only
    // 0.
    pos = end + 1;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return starts;
}

// The line as an editor counts it, of every byte offset: a line break is an
// LF, or a CR without an LF behind it.
std::vector<int> EditorLines(std::string_view text) {
  // One entry more than there are bytes, because NodeTextOf looks up the end of the text for a
  // line that has no recorded start.
  std::vector<int> lines(text.size() + 1);
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines[i] = line;
    // The breaking byte still belongs to the line it ends, and a CR LF pair counts once, at its
    // LF: "A\r\nB" gives 1, 1, 1, 2 and 2 for the end.
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  lines[text.size()] = line;
  return lines;
}

void LineEndFindings(std::string_view name, std::string_view readable,
                     const std::vector<int>& editor, NodeText& result) {
  int crlf = 0;
  int bare_lf = 0;
  std::size_t first_bare_lf = std::string_view::npos;
  for (std::size_t i = 0; i < readable.size(); ++i) {
    if (readable[i] != '\n') continue;
    if (i > 0 && readable[i - 1] == '\r') {
      ++crlf;
    } else {
      if (bare_lf++ == 0) first_bare_lf = i;
    }
  }
  if (bare_lf == 0) return;
  if (crlf == 0) {
    result.lf_only = true;
    result.findings.push_back(
        {std::string(name), 1, Severity::kWarning, std::string(kLfOnlyText)});
    return;
  }
  // The finding stands at the first bare LF, so the others are counted without it: three of them
  // give "as do 2 more lines".
  std::string more =
      bare_lf == 1 ? "" : " (as do " + Decimal(bare_lf - 1) + " more lines)";
  result.findings.push_back(
      {std::string(name), editor[first_bare_lf], Severity::kWarning,
       "mixed line ends: this line ends in LF without CR" + more +
           ", and HORAX reads it and the next line as one; convert the file "
           "with unix2dos"});
}

}  // namespace

NodeText NodeTextOf(std::string_view name, std::string_view content) {
  NodeText result;
  std::size_t ctrl_z = content.find(kCtrlZ);
  std::string_view readable = content.substr(0, ctrl_z);
  std::vector<int> editor = EditorLines(content);

  TextReader reader(content);
  std::vector<std::size_t> starts = LineStarts(content);
  for (std::size_t i = 0; !reader.AtEnd(); ++i) {
    std::string text = reader.ReadLine();
    std::size_t start = i < starts.size() ? starts[i] : content.size();
    result.lines.push_back(TextLine{std::move(text), editor[start]});
    std::size_t end = readable.find('\r', start);
    std::string_view raw = readable.substr(start, end == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : end - start);
    // Measured on the raw bytes, as the text from the reader is already cut. A stretch with an LF
    // in it is left to LineEndFindings, since missing CRs may be what makes it long. 255
    // characters pass, 256 are reported.
    if (raw.size() > kMaxText && raw.find('\n') == std::string_view::npos) {
      result.findings.push_back(
          {std::string(name), editor[start], Severity::kWarning,
           "the line has " + Decimal(raw.size()) +
               " characters; HORAX reads only its first 255"});
    }
  }
  LineEndFindings(name, readable, editor, result);
  if (ctrl_z != std::string_view::npos) {
    std::string_view rest = content.substr(ctrl_z);
    // More Ctrl-Z, line ends and blanks are mere padding, whose loss is not worth a finding.
    if (rest.find_first_not_of("\x1a\r\n ") != std::string_view::npos) {
      result.findings.push_back(
          {std::string(name), editor[ctrl_z], Severity::kWarning,
           "a Ctrl-Z ends the text that HORAX reads: what follows it is not "
           "read"});
    }
  }
  // The findings come from separate passes and need sorting; a stable sort keeps those of one line
  // in the order they were found.
  std::stable_sort(
      result.findings.begin(), result.findings.end(),
      [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return result;
}

void KeepLineEndsAndErrors(std::vector<Finding>& findings) {
  std::erase_if(findings, [](const Finding& f) {
    // The line-end finding is known by its opening words, so nothing may be put in front of
    // kLfOnlyText where it is made.
    return f.severity != Severity::kError && !f.text.starts_with(kLfOnlyText);
  });
}

NodeText ReadNodeText(FileSystem& files, std::string_view name) {
  std::string content;
  DosError error = ReadWholeFile(files, name, &content);
  if (error != kOk) {
    // Lines and findings stay empty here, so only the error tells an unreadable file from an empty
    // one.
    NodeText result;
    result.error = error;
    return result;
  }
  return NodeTextOf(name, content);
}

}  // namespace horax
