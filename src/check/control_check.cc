// The check of HORAX.CTL: HORAX's own reading of every line, replayed.
#include "check/control_check.h"

#include <algorithm>

#include "check/name_probe.h"
#include "check/node_text.h"
#include "text/words.h"

namespace horax {
namespace {

enum Field { kAddress, kSysPath, kFlag, kLog, kFieldCount };
constexpr std::string_view kKeywords[kFieldCount] = {"ADDRESS", "SYSPATH",
                                                     "FLAG", "LOG"};

// Settings of which every field differs from those of `s`.
Settings Unlike(const Settings& s) {
  Settings other = s;
  other.own_address.zone = static_cast<std::uint16_t>(s.own_address.zone ^ 1);
  other.sys_path += '\x01';
  other.flag_file += '\x01';
  other.log_file += '\x01';
  return other;
}

std::string ValueOf(const Settings& s, int field) {
  switch (field) {
    case kAddress:
      return FormatAddress(s.own_address);
    case kSysPath:
      return s.sys_path;
    case kFlag:
      return s.flag_file;
    default:
      return s.log_file;
  }
}

bool SameField(const Settings& a, const Settings& b, int field) {
  return field == kAddress ? a.own_address == b.own_address
                           : ValueOf(a, field) == ValueOf(b, field);
}

struct Checker {
  std::vector<Finding>& findings;

  void Add(int line, Severity severity, std::string text) {
    findings.push_back(
        {std::string(kControlFileName), line, severity, std::move(text)});
  }

  // What HORAX makes of the line's form; the keyword and the value of a
  // setting it takes, or false for a line it passes over.
  bool LineForm(const TextLine& l, std::string* keyword, std::string* value) {
    const std::string& t = l.text;
    if (t.empty() || t[0] == ';') return false;  // empty line or comment
    if (t[0] == ' ') {
      Add(l.line, Severity::kWarning,
          "the line starts with a blank: HORAX ignores it (a keyword must "
          "stand at the start of the line)");
      return false;
    }
    std::string stripped = t;
    StripComment(stripped);
    std::size_t blank = stripped.find(' ');
    std::size_t tab = stripped.find('\t');
    if (tab != std::string::npos && tab < blank) {
      Add(l.line, Severity::kWarning,
          "a tab is no blank to HORAX: the keyword and what follows the tab "
          "are one word, and HORAX ignores the line");
      return false;
    }
    if (blank == std::string::npos) {
      Add(l.line, Severity::kWarning,
          "no blank after the keyword " + stripped +
              ": HORAX ignores the line");
      return false;
    }
    *keyword = UpperCased(stripped.substr(0, blank));
    *value = stripped.substr(blank + 1);
    if (std::find(std::begin(kKeywords), std::end(kKeywords), *keyword) ==
        std::end(kKeywords)) {
      Add(l.line, Severity::kWarning,
          "unknown keyword " + stripped.substr(0, blank) +
              ": HORAX ignores the line");
      return false;
    }
    if (tab != std::string::npos) {
      Add(l.line, Severity::kWarning,
          "a tab is no blank to HORAX: it is part of the value \"" + *value +
              "\"");
    }
    if (t.find(';') != std::string::npos) {
      Add(l.line, Severity::kWarning,
          "a value ends at a \";\" and keeps the blanks in front of it (no "
          "comments behind values in HORAX.CTL): HORAX reads \"" +
              *value + "\"");
    }
    return true;
  }

  // ADDRESS as HORAX reads it against the address as written.
  void CheckAddress(int line, std::string_view value) {
    NodeAddress read = ParseAddress(value);
    std::string_view written = Trimmed(value);
    std::size_t slash = written.find('/');
    if (slash != std::string_view::npos &&
        written.find('.', slash) == std::string_view::npos) {
      std::string meant = FormatAddress(ParseAddress(Join({written, ".0"})));
      Add(line, Severity::kWarning,
          "ADDRESS without a point: HORAX reads " + std::string(written) +
              " as " + FormatAddress(read) + "; write " + meant);
    } else if (FormatAddress(read) != written) {
      Add(line, Severity::kWarning,
          "HORAX reads ADDRESS \"" + std::string(value) + "\" as " +
              FormatAddress(read));
    }
  }
};

}  // namespace

ControlCheck CheckControlFile(FileSystem& files, std::uint8_t task) {
  ControlCheck result;
  result.found = LoadSettings(files, &result.settings) == kOk;
  Checker check{result.findings};
  int set_by[kFieldCount] = {};
  bool lf_only = false;
  if (!result.found) {
    check.Add(0, Severity::kError,
              "cannot be read: horax and horax RESET end with exit code 1 "
              "(\"Configuration file HORAX.CTL not found\")");
  } else {
    NodeText text = ReadNodeText(files, kControlFileName);
    result.findings = text.findings;
    lf_only = text.lf_only;
    Settings current;
    for (const TextLine& l : text.lines) {
      std::string keyword;
      std::string value;
      bool setting = check.LineForm(l, &keyword, &value);
      Settings other = Unlike(current);
      ApplyControlLine(l.text, current);
      ApplyControlLine(l.text, other);
      for (int f = 0; f < kFieldCount; ++f) {
        if (!SameField(current, other, f)) continue;
        if (set_by[f] != 0) {
          check.Add(set_by[f], Severity::kWarning,
                    std::string(kKeywords[f]) + " is set again on line " +
                        std::to_string(l.line) + ": this line has no effect");
        }
        set_by[f] = l.line;
        if (f == kAddress && setting) check.CheckAddress(l.line, value);
      }
    }
  }

  const Settings& s = result.settings;
  if (!s.sys_path.empty() &&
      ProbeName(files, HistoryFileName(s.sys_path, task)) ==
          NameState::kNoDirectory) {
    check.Add(set_by[kSysPath], Severity::kError,
              "the directory SYSPATH " + s.sys_path +
                  " does not exist: every run of horax ends with exit code 1 "
                  "(\"Error reading T-HIST file.\")");
  }
  if (!s.flag_file.empty()) {
    NameState state = ProbeName(files, s.flag_file);
    if (state == NameState::kNoDirectory) {
      check.Add(set_by[kFlag], Severity::kWarning,
                "the directory of the flag file " + s.flag_file +
                    " does not exist: HORAX never makes it");
    } else if (state == NameState::kUnusable) {
      check.Add(set_by[kFlag], Severity::kWarning,
                "FLAG " + s.flag_file +
                    " is a directory or cannot be opened: HORAX never makes "
                    "the flag file");
    }
  }
  NameState log = s.log_file.empty() ? NameState::kNoDirectory
                                     : ProbeName(files, s.log_file);
  if (log == NameState::kNoDirectory || log == NameState::kUnusable) {
    std::string what = s.log_file.empty()
                           ? "LOG names no file"
                           : (log == NameState::kNoDirectory
                                  ? "the directory of the log " + s.log_file +
                                        " does not exist"
                                  : "LOG " + s.log_file +
                                        " is a directory or cannot be opened");
    check.Add(set_by[kLog], Severity::kWarning,
              what +
                  ": every run shows \"Error opening log file\" and writes no "
                  "log");
  }
  std::stable_sort(
      result.findings.begin(), result.findings.end(),
      [](const Finding& a, const Finding& b) { return a.line < b.line; });
  if (lf_only) KeepLineEndsAndErrors(result.findings);

  for (int f = 0; f < kFieldCount; ++f) {
    result.rows.push_back(SettingRow{kKeywords[f], set_by[f], ValueOf(s, f)});
  }
  return result;
}

}  // namespace horax
