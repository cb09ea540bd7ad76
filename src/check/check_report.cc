// Printing the check and the dry run: tables in aligned columns, the
// findings as a compiler prints its warnings, colour where the console has
// it.
#include "check/check_report.h"

#include <algorithm>
#include <vector>

#include "check/quoted.h"
#include "text/number.h"
#include "text/text_columns.h"

namespace horax {
namespace {

// Colours of the 16-colour palette beside those of the banner.
constexpr int kLightRed = 12;

// How each Severity is shown, in its order.
struct SeverityStyle {
  // Set by Printer::Coloured for the word alone; the place before it and the text after it stay
  // light grey.
  int colour;
  std::string_view word;
};
// PrintFinding takes the row by the integer value of the Severity, so the rows must stand in the
// order of the enum: 0 note, 1 warning, 2 error. PrintNodeCheck counts in an array of the same
// order; a further severity needs a row here and a place there.
constexpr SeverityStyle kSeverities[] = {
    {kLightCyan, "note"}, {kYellow, "warning"}, {kLightRed, "error"}};

// "file:line: ", or "file: " for a whole file.
std::string Where(const Finding& f) {
  std::string where = f.file;
  if (f.line > 0) {
    where += ':';
    where += Decimal(f.line);
  }
  where += ": ";
  return where;
}

// The text with each control character shown escaped: tab, CR and LF as
// "\t", "\r" and "\n", the others (an ESC among them) as "\xNN", so that a
// line of a node file stays one line, a cell stands in its column, and
// nothing in a file can steer the terminal.
std::string Visible(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up is negative: it would pass the test below 0x20 and
    // its shifted value would index before kHex. As unsigned char it falls through to the last
    // branch and is shown as it is.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      // High four bits first, then the low four: 0x1b gives 1 and b, so "\x1b".
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      // A backslash goes out unchanged too, so a path such as NO\OVER.LST reads as it is written
      // in the file.
      shown += c;
    }
  }
  return shown;
}

// Holds a reference, so the console must outlive the printer. Results of console calls are dropped
// through IgnoreError: output that fails changes neither the rest of the report nor the exit code.
class Printer {
 public:
  explicit Printer(Console& console) : console_(console) {}

  // Every text goes out through Visible: names and lines of node files are
  // in most of them.
  void Line(std::string_view text) {
    IgnoreError(console_.WriteLine(Visible(text)));
  }
  // Ends no line, so the caller can go on in light grey on the same line. The colour is set back
  // right after the text; without that, whatever follows would keep it.
  void Coloured(int colour, std::string_view text) {
    IgnoreError(console_.SetColour(colour));
    IgnoreError(console_.Write(Visible(text)));
    IgnoreError(console_.SetColour(kLightGrey));
  }
  void Title(std::string_view text) {
    Coloured(kWhite, text);
    Line("");
  }
  // Takes the rows by value because it rewrites their cells. The escaping must come before
  // AlignColumns: an ESC is one character in the file but four on the screen, and widths measured
  // before it would put the later columns out of line. `right` flags columns from the left to be
  // set flush right; columns it doesn't reach stay flush left.
  void Table(std::vector<TextRow> rows, const std::vector<bool>& right = {}) {
    for (TextRow& row : rows) {
      for (std::string& cell : row) cell = Visible(cell);
    }
    for (const std::string& line : AlignColumns(rows, right)) {
      // The cells are escaped already, so the lines go straight to the console and not through
      // Line.
      IgnoreError(console_.WriteLine(line));
    }
  }
  // Builds one line in three steps, place, coloured word and text, of which only the last ends the
  // line: "HORAX.LIM:3: note: ...".
  void PrintFinding(const Finding& f) {
    const SeverityStyle& severity = kSeverities[static_cast<int>(f.severity)];
    IgnoreError(console_.Write(Visible(Where(f))));
    Coloured(severity.colour, severity.word);
    Line(": " + f.text);
  }

 private:
  Console& console_;
};

// Only 1 takes the singular, so 0 gives "0 errors".
std::string Count(std::uint64_t n, std::string_view one,
                  std::string_view many) {
  return Decimal(static_cast<std::int64_t>(n)) + " " +
         std::string(n == 1 ? one : many);
}

// A "-" keeps the cell filled for what no line of the file sets, such as a setting left at its
// default.
std::string LineText(int line) { return line > 0 ? Decimal(line) : "-"; }

// Seconds as hours, minutes and seconds: "1h30m", "0h00m45s".
std::string HoursAndMinutes(std::int32_t seconds) {
  // The hours are not padded and the seconds appear only when they are not 0: 5400 gives 5400 /
  // 3600 = 1 and 1800 / 60 = 30, so "1h30m"; 600 gives "0h10m". The value must not be negative;
  // PrintRules sorts those out before it calls.
  std::int64_t s = seconds;
  std::string text = Decimal(s / 3600) + "h" + TwoDigits(s % 3600 / 60) + "m";
  if (s % 60 != 0) text += TwoDigits(s % 60) + "s";
  return text;
}

std::string CounterName(const LimitKeyword& kind) {
  switch (kind.counter) {
    case RuleCounter::kSessionDirection:
      return "in/out";
    case RuleCounter::kTimeIn:
      return "sum in";
    case RuleCounter::kTimeOut:
      return "sum out";
    case RuleCounter::kTotalTime:
      break;
  }
  return kind.group ? "sum total" : "total";
}

// The overload for the dry run, where the session has settled the direction: after an inbound
// session the LIMITIN rule that the rules table shows with "in/out" is shown with "in".
std::string CounterName(Counter counter) {
  switch (counter) {
    case Counter::kTimeIn:
      return "in";
    case Counter::kTimeOut:
      return "out";
    case Counter::kTotalTime:
      break;
  }
  return "total";
}

std::string AccountingName(Accounting accounting) {
  switch (accounting) {
    case Accounting::kEvery:
      return "every";
    case Accounting::kRest:
      return "the rest";
    case Accounting::kSelected:
      return "selected";
    case Accounting::kNever:
      // Leaves the cell blank, so that the rules that do account stand out in the column.
      break;
  }
  return "";
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

void PrintSettings(Printer& p, const NodeCheck& check) {
  p.Title("HORAX.CTL");
  std::vector<TextRow> rows{{"line", "setting", "value"}};
  for (const SettingRow& row : check.control.rows) {
    std::string value = row.value;
    if (value.empty()) {
      // An empty SYSPATH has a meaning of its own, the node directory; other empty settings show
      // just "(none)".
      value =
          row.keyword == "SYSPATH" ? "(none: the node directory)" : "(none)";
    }
    rows.push_back({LineText(row.line), std::string(row.keyword), value,
                    row.line == 0 ? "default" : ""});
  }
  p.Table(rows, {true});
  // Printed only when a history file was looked at and a session was found in it; a check without
  // either leaves the part out silently.
  if (check.history && check.history->session) {
    const Session& s = *check.history->session;
    p.Line(
        "newest session of " + check.history->file + ": " +
        (s.direction == SessionDirection::kInbound ? "inbound" : "outbound") +
        ", " + Decimal(s.seconds) + " seconds with " +
        FormatAddress(s.address));
  }
}

void PrintRules(Printer& p, const NodeCheck& check) {
  p.Title("HORAX.LIM, masks completed from " +
          FormatAddress(check.control.settings.own_address));
  // Without rows no table is drawn; `found` tells a file that holds no rules from one that could
  // not be read.
  if (check.rules.rows.empty()) {
    p.Line(check.rules.found ? "(no rules)" : "(cannot be read)");
    return;
  }
  std::vector<TextRow> rows{{"line", "keyword", "limit", "time", "counter",
                             "list", "prefix", "accounts", "masks"}};
  for (const RuleRow& r : check.rules.rows) {
    TextRow row{Decimal(r.line), r.keyword};
    // A kind is set for limit rules only, and these fill all nine columns. The other branches pad
    // with empty cells so that their argument lands under its heading.
    if (r.kind != nullptr) {
      // A limit that is no number is shown as the word in the file, so that the operator can find
      // it there.
      row.push_back(r.limit.valid ? Decimal(r.limit.limit)
                                  : r.limit.limit_word);
      // The order of the tests matters: the number means something only when valid, and
      // HoursAndMinutes is reached only with 0 or more.
      row.push_back(!r.limit.valid      ? "no number"
                    : r.limit.limit < 0 ? "negative"
                                        : HoursAndMinutes(r.limit.limit));
      row.push_back(CounterName(*r.kind));
      row.push_back(r.target.list_file);
      // The quotes make spaces at either end of a prefix visible; a rule without a prefix gets a
      // blank cell instead of an empty pair of quotes.
      row.push_back(r.target.prefix.empty() ? "" : Quoted(r.target.prefix));
      row.push_back(AccountingName(r.accounting));
      row.push_back(Joined(r.masks));
    } else if (r.keyword == "LIST" || r.keyword == "!LIST") {
      // Two cells are there already, and three empty ones skip limit, time and counter, which puts
      // the name in the sixth column, "list". PREFIX skips one more to reach the seventh.
      row.insert(row.end(), {"", "", "", r.argument});
    } else if (r.keyword == "PREFIX") {
      row.insert(row.end(), {"", "", "", "", Quoted(r.argument)});
    } else {
      // A keyword of no known kind: "ignored" stands in the eighth column, "accounts", and the
      // argument under "masks".
      row.insert(row.end(), {"", "", "", "", "", "ignored", r.argument});
    }
    rows.push_back(std::move(row));
  }
  p.Table(rows, {true, false, true});
}

std::string ListState(const ListUse& use) {
  switch (use.state) {
    case NameState::kFile:
      // Only a negated list that starts with All mentions it, apart from the count: "All and 2
      // entries".
      return (use.negated && use.all_first ? "All and " : "") +
             Count(use.entries, "entry", "entries");
    case NameState::kMissing:
      return "not there yet";
    case NameState::kNoDirectory:
      return "its directory is missing";
    case NameState::kUnusable:
      break;
  }
  return "cannot be opened";
}

void PrintFiles(Printer& p, const NodeCheck& check) {
  p.Title("Files");
  std::vector<TextRow> rows{{"file", "holds", "line", "rules", "now"}};
  std::string totals = "not there yet";
  if (check.totals.state == NameState::kFile) {
    // Whole records only; the division drops a broken tail, which is then reported in bytes. A
    // file of two records and three bytes more reads "2 addresses and 3 bytes more".
    std::uint64_t records = check.totals.size / kTotalsRecordSize;
    totals = Count(records, "address", "addresses");
    if (check.totals.size % kTotalsRecordSize != 0) {
      totals += " and " +
                Count(check.totals.size % kTotalsRecordSize, "byte", "bytes") +
                " more";
    }
  } else if (check.totals.state != NameState::kMissing) {
    totals = "cannot be opened";
  }
  rows.push_back({std::string(kTotalsFileName), "totals", "", "", totals});
  for (const ListUse& use : check.rules.lists) {
    // A list without a name still gets its row, so that its line and its number of rules show, but
    // no state, as there is no file to speak of.
    rows.push_back({use.name.empty() ? "(no name)" : use.name,
                    use.negated ? "negated list" : "plain list",
                    LineText(use.named_at), Decimal(use.rules),
                    use.name.empty() ? "" : ListState(use)});
  }
  p.Table(rows, {false, false, true, true});
}

// The address's counters before and after the run.
void PrintCounters(Printer& p, const NodeAddress& address, const DryRun& dry) {
  std::vector<TextRow> rows{{FormatAddress(address), "time in", "time out",
                             "total"}};
  for (const auto& [when, record] :
       {std::pair{"before", dry.before}, std::pair{"after", dry.after}}) {
    // An address without a record shows dashes, not zeros, which tells it from one whose counters
    // are 0.
    if (record) {
      rows.push_back({when, Decimal(record->time_in), Decimal(record->time_out),
                      Decimal(record->total_time)});
    } else {
      rows.push_back({when, "-", "-", "-"});
    }
  }
  p.Table(rows, {false, true, true, true});
  // Holds for an empty trace as well, so this line can come just before "no limit rule reached".
  if (std::none_of(dry.trace.begin(), dry.trace.end(),
                   [](const RuleTrace& t) { return t.accounted; })) {
    p.Line("no rule accounts the session");
  }
}

// Each limit rule the walk reached, against its limit.
void PrintTrace(Printer& p, const std::vector<RuleTrace>& trace) {
  if (trace.empty()) {
    p.Line("no limit rule reached");
    return;
  }
  std::vector<TextRow> rows{{"line", "rule", "selects", "counter", "value",
                             "limit", "fires", "list", "accounts"}};
  for (const RuleTrace& t : trace) {
    // The result is used without a test for null, so the trace may hold only keywords that
    // FindLimitKeyword knows.
    const bool group = FindLimitKeyword(t.keyword)->group;
    // A value is shown only where there was something to compare: the rule selects the address and
    // its limit is a number. Otherwise the cell is "-", while the limit column still shows the
    // word from the file.
    const bool compared = t.selected && t.argument.valid;
    rows.push_back(
        {Decimal(t.line), t.keyword,
         group ? "group" : (t.selected ? "yes" : "no"), CounterName(t.counter),
         compared ? Decimal(t.value) : "-",
         t.argument.valid ? Decimal(t.argument.limit) : t.argument.limit_word,
         t.fired ? "yes" : "no", t.target.list_file,
         t.accounted ? "here" : ""});
  }
  p.Table(rows, {true, false, false, false, true, true});
}

// The lines the list files would gain.
void PrintListChanges(Printer& p, const std::vector<ListChange>& lists) {
  if (lists.empty()) {
    p.Line("no line is added to a list");
    return;
  }
  p.Title("Lines added");
  std::vector<TextRow> rows;
  for (const ListChange& change : lists) {
    // "new file" goes beside the first line of a created list only, whether that is "All" or an
    // entry; `first` starts anew for each list.
    bool first = true;
    auto add = [&](const std::string& line) {
      rows.push_back({change.file, Quoted(line),
                      first && change.created ? "new file" : ""});
      first = false;
    };
    // "All" goes in ahead of the entries, the place where ListState looks for it as all_first.
    if (change.with_all) add("All");
    for (const std::string& entry : change.entries) add(entry);
  }
  p.Table(rows);
}

void PrintFlag(Printer& p, FlagChange change, const std::string& flag) {
  // Only the first case leaves out the name, as there is none to show.
  switch (change) {
    case FlagChange::kNoFlag:
      p.Line("flag file: none, HORAX.CTL names none");
      break;
    case FlagChange::kNone:
      p.Line("flag file " + flag + ": left alone, no entry is added");
      break;
    case FlagChange::kMade:
      p.Line("flag file " + flag + ": made");
      break;
    case FlagChange::kThere:
      p.Line("flag file " + flag + ": there already");
      break;
    case FlagChange::kNotMade:
      p.Line("flag file " + flag + ": cannot be made");
      break;
  }
}

// The exit code, and what the run shows after its banner, a line of it a
// line here.
void PrintRunEnd(Printer& p, int exit_code, std::string_view shown) {
  const std::string end = "horax would end with exit code " + Decimal(exit_code);
  if (shown.empty()) {
    p.Line(end);
    return;
  }
  p.Line(end + ", showing:");
  while (!shown.empty()) {
    // Without a closing line end the search gives npos: substr then takes all that is left, and
    // remove_prefix gets the size, since it must not be given more than the view holds. "a\nb" and
    // "a\nb\n" both give two lines.
    std::size_t end_of_line = shown.find('\n');
    p.Line("  " + std::string(shown.substr(0, end_of_line)));
    shown.remove_prefix(end_of_line == std::string_view::npos
                            ? shown.size()
                            : end_of_line + 1);
  }
}

}  // namespace

void PrintNodeCheck(Console& console, const NodeCheck& check) {
  Printer p(console);
  PrintSettings(p, check);
  p.Line("");
  PrintRules(p, check);
  p.Line("");
  PrintFiles(p, check);
  p.Line("");
  p.Title("Findings");
  // Indexed by the value of the Severity, as kSeverities is, and printed from the gravest down, so
  // from 2 to 0.
  std::size_t counts[3] = {};
  for (const Finding& f : check.findings) {
    p.PrintFinding(f);
    ++counts[static_cast<int>(f.severity)];
  }
  p.Line(Count(counts[2], "error", "errors") + ", " +
         Count(counts[1], "warning", "warnings") + ", " +
         Count(counts[0], "note", "notes"));
}

void PrintDryRun(Console& console, const Session& session, const DryRun& dry) {
  Printer p(console);
  const bool inbound = session.direction == SessionDirection::kInbound;
  p.Title(std::string("Dry run: ") + (inbound ? "inbound" : "outbound") +
          " session of " + Decimal(session.seconds) + " seconds with " +
          FormatAddress(session.address) + "; no file is changed");
  p.Line("");
  PrintCounters(p, session.address, dry);
  p.Line("");
  PrintTrace(p, dry.trace);
  p.Line("");
  PrintListChanges(p, dry.lists);
  PrintFlag(p, dry.flag, dry.settings.flag_file);
  PrintRunEnd(p, dry.exit_code, dry.console);
}

}  // namespace horax
