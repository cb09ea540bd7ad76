// A finding about a file of the node: a file, a line, how grave, and what
// is wrong, told as a compiler tells its warnings. The tools that read the
// node (horax-check, horax-usage) report what they find so.
#ifndef HORAX_TEXT_FINDING_H_
#define HORAX_TEXT_FINDING_H_

#include <string>
#include <string_view>
#include <vector>

namespace horax {

enum class Severity {
  kNote,     // how HORAX reads something that is easily read otherwise
  kWarning,  // HORAX reads it otherwise than its author most likely meant
  kError,    // it stops runs of horax
};

struct Finding {
  std::string file;  // as HORAX names it: HORAX.CTL, a list file, ...
  int line = 0;      // as an editor counts lines; 0 for the file as a whole
  Severity severity = Severity::kWarning;
  std::string text;

  bool operator==(const Finding&) const = default;
};

// How a finding tells the end of a run of horax, with the line the run
// shows or logs: exit code 1 ("Error opening HORAX.DAT").
inline std::string RunEnd(int exit_code, std::string_view shown) {
  return "exit code " + std::to_string(exit_code) + " (\"" +
         std::string(shown) + "\")";
}

// The gravest severity among the findings; kNote when there are none.
inline Severity Gravest(const std::vector<Finding>& findings) {
  Severity gravest = Severity::kNote;
  for (const Finding& f : findings) {
    if (f.severity > gravest) gravest = f.severity;
  }
  return gravest;
}

}  // namespace horax

#endif  // HORAX_TEXT_FINDING_H_
