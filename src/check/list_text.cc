// Reading a list as the gate does, and looking at its bytes.
#include "check/list_text.h"

#include "limits/list_reader.h"
#include "platform/file_content.h"
#include "text/number.h"
#include "text/text_file.h"

namespace horax {

ListText ListTextOf(std::string_view name, std::string_view content) {
  ListText result;
  TextReader reader(content, kListLineEnds);
  while (!reader.AtEnd()) result.lines.push_back(reader.ReadLine());

  auto warn = [&](int line, std::string text) {
    result.findings.push_back(
        {std::string(name), line, Severity::kWarning, std::move(text)});
  };
  const std::size_t ctrl_z = content.find(kCtrlZ);
  const std::string_view readable = content.substr(0, ctrl_z);
  // Lines as an editor counts them: a break is an LF, or a CR without an LF
  // behind it. An LF without a CR in front ends a line for the gate, not
  // for horax, which reads it and the next line as one.
  int line = 1;
  int bare_lf = 0;
  int first_bare_lf = 0;
  for (std::size_t i = 0; i < readable.size(); ++i) {
    const char c = readable[i];
    if (c == '\n') {
      if ((i == 0 || readable[i - 1] != '\r') && bare_lf++ == 0) {
        first_bare_lf = line;
      }
      ++line;
    } else if (c == '\r' &&
               (i + 1 == readable.size() || readable[i + 1] != '\n')) {
      ++line;
    }
  }
  if (bare_lf > 0) {
    warn(first_bare_lf,
         "this line ends in LF without CR" +
             (bare_lf == 1
                  ? std::string()
                  : " (as do " + Decimal(bare_lf - 1) + " more lines)") +
             ": horax-gate reads it as a line, but horax, looking for an "
             "entry before it adds one, reads it and the next line as one and "
             "may add the entry again; convert the file with unix2dos");
  }
  const std::size_t last_start = readable.find_last_of("\r\n");
  const std::string_view last = readable.substr(
      last_start == std::string_view::npos ? 0 : last_start + 1);
  if (last.find_first_not_of(' ') != std::string_view::npos) {
    warn(line,
         "the last line has no line end: horax writes the next entry it adds "
         "onto the end of this line, as part of it; end the line");
  }
  if (ctrl_z != std::string_view::npos &&
      content.substr(ctrl_z).find_first_not_of("\x1a\r\n ") !=
          std::string_view::npos) {
    warn(line, "a Ctrl-Z ends the list: horax-gate reads nothing after it");
  }
  return result;
}

ListText ReadListText(FileSystem& files, std::string_view name) {
  std::string content;
  if (DosError error = ReadWholeFile(files, name, &content); error != kOk) {
    ListText result;
    result.error = error;
    return result;
  }
  return ListTextOf(name, content);
}

}  // namespace horax
