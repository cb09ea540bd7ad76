// The check of HORAX.CTL: HORAX's own reading of every line, replayed.
#include "check/control_check.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "check/name_probe.h"
#include "check/quoted.h"
#include "history/history_file.h"
#include "run/run_start.h"
#include "text/node_text.h"
#include "text/words.h"

namespace horax {
namespace {

// ReplayLines and the row loop cast between ControlSetting and an index below this count, so
// kControlKeywords must keep the order of the enum's settings, and kNone must never be used as an
// index.
constexpr int kSettings = std::size(kControlKeywords);

// The line that set each setting last; 0 for none.
using SetBy = std::array<int, kSettings>;

// kLog and kNone both leave the switch and give the log file. The row loop passes indexes below
// kSettings only.
std::string ValueOf(const Settings& s, ControlSetting setting) {
  switch (setting) {
    case ControlSetting::kAddress:
      return FormatAddress(s.own_address);
    case ControlSetting::kSysPath:
      return s.sys_path;
    case ControlSetting::kFlag:
      return s.flag_file;
    case ControlSetting::kLog:
    case ControlSetting::kNone:
      break;
  }
  return s.log_file;
}

// Holds a reference to the result's findings, so what a check adds lands there directly and the
// result must outlive the checker. ReplayLines replaces the whole vector and therefore has to run
// before the checks that only append.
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
    // The comment is cut from a copy: the tab and blank searches then see nothing behind a ";",
    // while t still holds the ";" for the test further down.
    std::string stripped = t;
    StripComment(stripped);
    std::size_t blank = stripped.find(' ');
    std::size_t tab = stripped.find('\t');
    // npos is the largest size, so this also catches a tab in a line without a blank.
    // "LOG<tab>A.LOG" has its tab at 3 and no blank, and gets this warning rather than the one for
    // a missing blank.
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
    if (std::find(std::begin(kControlKeywords), std::end(kControlKeywords),
                  *keyword) == std::end(kControlKeywords)) {
      Add(l.line, Severity::kWarning,
          "unknown keyword " + stripped.substr(0, blank) +
              ": HORAX ignores the line");
      return false;
    }
    // A tab in front of the first blank has returned above, so one found here lies in the value.
    // The setting still counts, and the line is only warned about.
    if (tab != std::string::npos) {
      Add(l.line, Severity::kWarning,
          "a tab is no blank to HORAX: it is part of the value " +
              Quoted(*value));
    }
    if (t.find(';') != std::string::npos) {
      Add(l.line, Severity::kWarning,
          "a value ends at a \";\" and keeps the blanks in front of it (no "
          "comments behind values in HORAX.CTL): HORAX reads " +
              Quoted(*value));
    }
    return true;
  }

  // ADDRESS as HORAX reads it against the address as written.
  void CheckAddress(int line, std::string_view value) {
    // The point is looked for from the slash on. For "2:5020/1234" the slash is at 6 and no point
    // follows, so the warning shows what HORAX reads and advises the form parsed from
    // "2:5020/1234.0". An address with a point, or without a slash, is compared as text with its
    // own reading.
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

  // Replays every line as HORAX reads it: what it sets and what is wrong
  // with its form. Returns whether the file has LF line ends only.
  bool ReplayLines(FileSystem& files, SetBy& set_by) {
    NodeText text = ReadNodeText(files, kControlFileName);
    findings = text.findings;
    Settings current;
    for (const TextLine& l : text.lines) {
      std::string keyword;
      std::string value;
      const bool setting = LineForm(l, &keyword, &value);
      // Applied to the raw line whatever LineForm returned, so ApplyControlLine alone decides
      // which setting is credited, and LineForm just explains. The values gathered in current are
      // dropped; the rows show those of LoadSettings.
      const ControlSetting set = ApplyControlLine(l.text, current);
      if (set == ControlSetting::kNone) continue;
      int& at = set_by[static_cast<int>(set)];
      if (at != 0) {
        Add(at, Severity::kWarning,
            std::string(kControlKeywords[static_cast<int>(set)]) +
                " is set again on line " + std::to_string(l.line) +
                ": this line has no effect");
      }
      at = l.line;
      // value is filled only where LineForm returned true, hence the second condition.
      if (set == ControlSetting::kAddress && setting) {
        CheckAddress(l.line, value);
      }
    }
    return text.lf_only;
  }

  void CheckSysPath(FileSystem& files, const Settings& s, int line,
                    std::uint8_t task) {
    // The empty test comes first, so an unset SYSPATH is never probed. A history file that is
    // merely missing passes, as only the directory matters here.
    if (s.sys_path.empty() ||
        ProbeName(files, HistoryFileName(s.sys_path, task)) !=
            NameState::kNoDirectory) {
      return;
    }
    Add(line, Severity::kError,
        "the directory SYSPATH " + s.sys_path +
            " does not exist: every run of horax ends with " +
            RunEnd(kExitFileError, kHistoryReadError));
  }

  void CheckFlag(FileSystem& files, const Settings& s, int line) {
    if (s.flag_file.empty()) return;
    NameState state = ProbeName(files, s.flag_file);
    if (state == NameState::kNoDirectory) {
      Add(line, Severity::kWarning,
          "the directory of the flag file " + s.flag_file +
              " does not exist: HORAX never makes it");
    } else if (state == NameState::kUnusable) {
      Add(line, Severity::kWarning,
          "FLAG " + s.flag_file +
              " is a directory or cannot be opened: HORAX never makes the "
              "flag file");
    }
  }

  // Unlike an empty FLAG, which CheckFlag accepts silently, an empty LOG is a finding. A log that
  // does not exist yet is fine as long as its directory does.
  void CheckLog(FileSystem& files, const Settings& s, int line) {
    std::string what;
    if (s.log_file.empty()) {
      what = "LOG names no file";
    } else {
      switch (ProbeName(files, s.log_file)) {
        case NameState::kNoDirectory:
          what = "the directory of the log " + s.log_file + " does not exist";
          break;
        case NameState::kUnusable:
          what = "LOG " + s.log_file + " is a directory or cannot be opened";
          break;
        case NameState::kFile:
        case NameState::kMissing:
          return;
      }
    }
    Add(line, Severity::kWarning,
        what + ": every run shows \"" + std::string(Trimmed(kLogOpenError)) +
            "\" and writes no log");
  }
};

}  // namespace

ControlCheck CheckControlFile(FileSystem& files, std::uint8_t task) {
  ControlCheck result;
  result.found = LoadSettings(files, &result.settings) == kOk;
  Checker check{result.findings};
  SetBy set_by{};
  bool lf_only = false;
  if (result.found) {
    lf_only = check.ReplayLines(files, set_by);
  } else {
    check.Add(0, Severity::kError,
              "cannot be read: horax and horax RESET end with " +
                  RunEnd(kExitFileError, kControlFileMissing));
  }
  const Settings& s = result.settings;
  auto line_of = [&](ControlSetting setting) {
    return set_by[static_cast<int>(setting)];
  };
  check.CheckSysPath(files, s, line_of(ControlSetting::kSysPath), task);
  check.CheckFlag(files, s, line_of(ControlSetting::kFlag));
  check.CheckLog(files, s, line_of(ControlSetting::kLog));
  // The replay adds a repeated setting's warning to an earlier line, and the path checks come
  // last, so findings are out of order until here. A stable sort keeps those of one line in the
  // order they were added.
  std::stable_sort(
      result.findings.begin(), result.findings.end(),
      [](const Finding& a, const Finding& b) { return a.line < b.line; });
  if (lf_only) KeepLineEndsAndErrors(result.findings);

  for (int f = 0; f < kSettings; ++f) {
    const auto setting = static_cast<ControlSetting>(f);
    result.rows.push_back(
        SettingRow{kControlKeywords[f], set_by[f], ValueOf(s, setting)});
  }
  return result;
}

}  // namespace horax
