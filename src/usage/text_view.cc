// Printing the usage view as text. The address table may have hundreds of
// thousands of rows: they are written straight into the console buffer,
// in columns whose widths are known before the first row.
#include "usage/text_view.h"

#include <algorithm>
#include <cstring>

#include "text/text_columns.h"
#include "text/number.h"
#include "usage/console_buffer.h"
#include "usage/row_text.h"

namespace horax {
namespace {

constexpr int kLightRed = 12;
// PrintMembers starts a new line rather than go past this many characters, indent and trailing
// comma included. An entry too long for that still gets a line of its own and is not cut.
constexpr std::size_t kMemberLine = 78;

// Each width starts at the length of the text noted beside it, so a column stays wide enough for
// that text when all its values are shorter. WidthsOf only makes widths larger, and it leaves rule
// and counter as they are here. The row code relies on hours being at least 5, the length of
// "never".
struct Widths {
  std::size_t address = 7;  // "address"
  std::size_t line = 4;     // "line"
  std::size_t rule = 8;     // "LIMITALL"
  std::size_t counter = 7;  // "counter"
  std::size_t value = 5;    // "value"
  std::size_t limit = 5;    // "limit"
  std::size_t left = 4;     // "left"
  std::size_t hours = 5;    // "never"
  std::size_t list = 4;     // "list"
};

// Like the Put helpers below, writes at `out` and returns the new end, so that calls can be
// chained. None of them checks for room: the caller must have reserved it.
char* Pad(char* out, std::size_t n) {
  std::memset(out, ' ', n);
  return out + n;
}

// Text longer than `width` is written whole and pushes the later columns right. A width of 0
// therefore means no padding at all.
char* PutLeft(char* out, std::string_view text, std::size_t width) {
  std::copy(text.begin(), text.end(), out);
  out += text.size();
  return text.size() < width ? Pad(out, width - text.size()) : out;
}

char* PutRight(char* out, std::string_view text, std::size_t width) {
  if (text.size() < width) out = Pad(out, width - text.size());
  std::copy(text.begin(), text.end(), out);
  return out + text.size();
}

// The digits are made from the last to the first, so they are built at the end of a scratch array
// and then copied. 24 characters are enough for the longest 64-bit value, a sign and 19 digits.
char* PutNumber(char* out, std::int64_t value, std::size_t width) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* begin = PutSignedBackward(value, end);
  return PutRight(
      out, std::string_view(begin, static_cast<std::size_t>(end - begin)),
      width);
}

// A cell's colour: red over the limit, yellow within a tenth of it.
int LeftColour(std::int64_t left, std::int32_t limit) {
  // Tested first, because a counter close to 2147483647 has little time left by subtraction and
  // would turn yellow although its rule cannot fire.
  if (NeverFires(limit)) return kLightGrey;
  if (left < 0) return kLightRed;
  // With a limit of 3600 the cell is yellow from 360 seconds left down to 0, and grey at 361. A
  // limit of 0 or less has no tenth to speak of and gives no yellow. The product is taken in 64
  // bits and cannot overflow.
  if (limit > 0 && left * 10 <= limit) return kYellow;
  return kLightGrey;
}

// Finds the widths before anything is printed, since rows already written cannot be moved. The
// rules and addresses are measured one by one; the figures of the rows are measured from the
// view's extent alone.
Widths WidthsOf(const UsageNode& node, const UsageView& view) {
  Widths w;
  for (const UsageRule& rule : node.rules.rules) {
    // A negative line number is measured as 0: cast to unsigned, it would become a number of up to
    // 20 digits and stretch the column.
    w.line = std::max(
        w.line,
        DecimalLength(static_cast<std::uint64_t>(std::max(rule.line, 0))));
    w.limit = std::max(w.limit, SignedLength(rule.argument.limit));
    w.list = std::max(w.list, rule.target.list_file.size());
  }
  for (const AddressUsage& a : view.addresses) {
    const NodeAddress& n = a.record.address;
    // The 3 stands for the separators: 2:5020/1234.5 has 10 digits and takes 13 characters.
    w.address = std::max(
        w.address, DecimalLength(n.zone) + DecimalLength(n.net) +
                       DecimalLength(n.node) + DecimalLength(n.point) + 3);
  }
  const RowExtent& e = view.extent;
  // A number's text grows longer away from zero in both directions, so the longest is at one end
  // of the range. From -300 to 87 it is the least value, with four characters, that sets the
  // width.
  w.value = std::max(
      {w.value, SignedLength(e.least_value), SignedLength(e.most_value)});
  w.left =
      std::max({w.left, SignedLength(e.least_left), SignedLength(e.most_left)});
  // h:mm is at least three characters shorter than the seconds.
  w.hours = std::max(w.hours, w.left);
  return w;
}

// The headings must follow the same layout as the rows of PrintRow and MakeRows: nine gaps of two
// spaces, which are counted here into the width of a neighbouring column. A change to a gap or to
// the order of columns has to be made in all of these places.
void PrintHeader(ConsoleBuffer& out, const Widths& w) {
  // The 64 covers what the widths leave out: 18 characters of gaps and the 6 of "listed".
  char* p = out.Reserve(w.address + w.line + w.rule + w.counter + w.value +
                        w.limit + w.left + w.hours + w.list + 64);
  p = PutLeft(p, "address", w.address + 2);
  p = PutRight(p, "line", w.line);
  p = PutLeft(p, "  rule", w.rule + 2);
  p = PutLeft(p, "  counter", w.counter + 2);
  p = PutRight(p, "  value", w.value + 2);
  p = PutRight(p, "  limit", w.limit + 2);
  p = PutRight(p, "  left", w.left + 2);
  p = PutRight(p, "  h:mm", w.hours + 2);
  p = PutLeft(p, "  list", w.list + 2);
  p = PutLeft(p, "  listed", 0);
  out.Commit(p);
  out.EndLine();
}

// The parts of a rule's rows that are the same for every address: from
// the line to the counter, the limit, and the list. And the whole row
// without its address and figures, for each session and whether the list
// holds the entry, with the ends of the figures' columns in it.
struct RuleText {
  // Kept apart from `middle` for the note in PrintAddresses about addresses that only group rules
  // select.
  std::string line;       // the rule's line, in decimal
  std::string middle[3];  // by NextSession
  std::string limit;
  std::string list;
  // Used when the console shows no colours; the separate parts above serve the coloured rows,
  // which must be written in pieces.
  std::string row[3][3];  // by NextSession and Listed, with its line end
  // One set of ends serves all nine rows, which holds only while `middle` has the same length for
  // every session, that is, while the counter names fit their column.
  std::size_t value_end = 0;
  std::size_t left_end = 0;
  std::size_t hours_end = 0;
};

// Builds the nine rows with blanks where the address, the value, the time left and the hours go.
// PrintPlainRow then has only to copy one and fill in the blanks. `text` must already have its
// middle, limit and list.
void MakeRows(const UsageRule& rule, const Widths& w,
              std::string_view line_end, RuleText& text) {
  for (int session = 0; session < 3; ++session) {
    for (Listed listed : {Listed::kNo, Listed::kYes, Listed::kUnknown}) {
      std::string& row = text.row[session][static_cast<int>(listed)];
      row.assign(w.address, ' ');
      row += text.middle[session];
      row.append(w.value, ' ');
      text.value_end = row.size();
      row += "  ";
      row += text.limit;
      row.append(w.left, ' ');
      text.left_end = row.size();
      row += "  ";
      row.append(w.hours, ' ');
      text.hours_end = row.size();
      // Whether a rule can fire depends on its limit alone, so "never" can be part of the prepared
      // row; PrintPlainRow then leaves that column untouched.
      if (NeverFires(rule.argument.limit)) {
        row.replace(text.hours_end - 5, 5, "never");
      }
      row += text.list;
      row += ListedName(listed);
      row += line_end;
    }
  }
}

// The result has one entry per rule in the same order, so the rule index of a row or of a group
// finds both the rule and its text.
std::vector<RuleText> RuleTexts(const std::vector<UsageRule>& rules,
                                const Widths& w, std::string_view line_end) {
  std::vector<RuleText> texts;
  char buffer[600];
  for (const UsageRule& rule : rules) {
    RuleText text;
    text.line = Decimal(rule.line);
    for (NextSession session :
         {NextSession::kAny, NextSession::kInbound, NextSession::kOutbound}) {
      char* p = buffer;
      p = Pad(p, 2);
      char line[24];
      p = PutRight(p,
                   std::string_view(line, PutDecimal(rule.line, line) - line),
                   w.line);
      p = Pad(p, 2);
      p = PutLeft(p, rule.kind->keyword, w.rule);
      p = Pad(p, 2);
      // The counter's name is the one part here that depends on the session, and the reason why
      // `middle` has three forms.
      p = PutLeft(p, CounterName(rule, session), w.counter);
      p = Pad(p, 2);
      text.middle[static_cast<int>(session)].assign(buffer, p);
    }
    char* p = PutNumber(buffer, rule.argument.limit, w.limit);
    p = Pad(p, 2);
    text.limit.assign(buffer, p);
    p = Pad(buffer, 2);
    p = PutLeft(p, rule.target.list_file, w.list);
    p = Pad(p, 2);
    text.list.assign(buffer, p);
    // Has to come last, as it joins the parts filled in above.
    MakeRows(rule, w, line_end, text);
    texts.push_back(std::move(text));
  }
  return texts;
}

char* PutText(char* out, std::string_view text) {
  std::copy(text.begin(), text.end(), out);
  return out + text.size();
}

// A row without colours: the rule's row with the address and the figures
// written into it. The columns are as wide as the widest figures.
void PrintPlainRow(ConsoleBuffer& out, const UsageRule& rule,
                   const RuleText& text, const UsageRow& row,
                   std::string_view address) {
  const std::int64_t left = TimeLeft(row.value, rule.argument.limit);
  const std::string& plain = text.row[static_cast<int>(row.session)]
                                     [static_cast<int>(row.listed)];
  char* p = out.Reserve(plain.size());
  std::copy(plain.begin(), plain.end(), p);
  // Only as many of the leading blanks are overwritten as the address has characters; an empty
  // address leaves the column blank.
  std::copy(address.begin(), address.end(), p);
  // Written backward from the column's end, which aligns it to the right: 3600 in a width of 5
  // leaves the first blank standing.
  PutSignedBackward(row.value, p + text.value_end);
  PutSignedBackward(left, p + text.left_end);
  if (!NeverFires(rule.argument.limit)) {
    char hours[24];
    char* end = PutHoursMinutes(left, hours);
    // The hours are written forward, so their length must be known before they can be placed:
    // "1:30" starts four characters before the column's end.
    std::memcpy(p + text.hours_end - (end - hours), hours, end - hours);
  }
  // The prepared row already contains its line end, so no EndLine follows.
  out.Commit(p + plain.size());
}

void PrintRow(ConsoleBuffer& out, const Widths& w, const UsageRule& rule,
              const RuleText& text, const UsageRow& row,
              std::string_view address) {
  if (!out.colours()) {
    PrintPlainRow(out, rule, text, row, address);
    return;
  }
  const std::int32_t limit = rule.argument.limit;
  const std::int64_t left = TimeLeft(row.value, limit);
  char* p = out.Reserve(w.address + w.line + w.rule + w.counter + w.value +
                        w.limit + w.left + w.hours + w.list + 64);
  p = PutLeft(p, address, w.address);
  p = PutText(p, text.middle[static_cast<int>(row.session)]);
  p = PutNumber(p, row.value, w.value);
  p = Pad(p, 2);
  p = PutText(p, text.limit);
  const int colour = LeftColour(left, limit);
  if (colour != kLightGrey && out.colours()) {
    // What has been written so far is committed before the colour changes, so that it keeps the
    // old colour. The pointer is finished with at that point, and the coloured cells need a new
    // reservation.
    out.Commit(p);
    out.Colour(colour);
    p = out.Reserve(w.left + w.hours + 2);
  }
  p = PutNumber(p, left, w.left);
  p = Pad(p, 2);
  if (NeverFires(limit)) {
    p = PutRight(p, "never", w.hours);
  } else {
    char hours[24];
    p = PutRight(p,
                 std::string_view(hours, PutHoursMinutes(left, hours) - hours),
                 w.hours);
  }
  if (colour != kLightGrey && out.colours()) {
    out.Commit(p);
    out.Colour(kLightGrey);
    p = out.Reserve(w.list + 8);
  }
  p = PutText(p, text.list);
  p = PutText(p, ListedName(row.listed));
  out.Commit(p);
  out.EndLine();
}

void PrintAddresses(ConsoleBuffer& out, const UsageNode& node,
                    const ListEntries& entries, const UsageView& view) {
  // Two cases look alike here, a file without records and a selection that matched none of them,
  // and the message tells them apart.
  if (view.addresses.empty()) {
    out.Line(view.records == 0 ? "No address: HORAX.DAT holds no record."
                               : "No address of HORAX.DAT is asked for.");
    return;
  }
  const Widths w = WidthsOf(node, view);
  PrintHeader(out, w);
  const std::vector<UsageRule>& rules = node.rules.rules;
  const std::vector<RuleText> texts = RuleTexts(rules, w, out.line_end());
  RowMaker maker(node.rules, entries);
  std::vector<int> groups;
  std::string none;
  for (const AddressUsage& a : view.addresses) {
    char text[kMaxAddressText];
    std::string_view address(text, FormatAddressTo(a.record.address, text));
    const KeptRow* row = RowsBegin(view, a);
    const KeptRow* const end = RowsEnd(view, a);
    // An address without rows of its own still gets a line, so that it does not seem to be missing
    // from the table.
    if (row == end) {
      // Only group rules, or none: which, from the rules again.
      maker.SelectGroups(a.record.address, &groups);
      none = "  (no limit rule selects it)";
      if (!groups.empty()) {
        none = "  (only the group rules of line";
        if (groups.size() > 1) none += 's';
        for (std::size_t i = 0; i < groups.size(); ++i) {
          none += i == 0 ? " " : ", ";
          none += texts[groups[i]].line;
        }
        none += " select it)";
      }
      char* p = out.Reserve(w.address + none.size());
      p = PutLeft(p, address, w.address);
      std::copy(none.begin(), none.end(), p);
      out.Commit(p + none.size());
      out.EndLine();
      continue;
    }
    for (; row != end; ++row) {
      PrintRow(out, w, rules[row->rule], texts[row->rule],
               RowOf(node.rules, *row, a.record), address);
      // Only the first row of an address names it; the rows below start with a blank column.
      address = {};
    }
  }
}

// The addresses with the largest shares, wrapped below a group's row.
void PrintMembers(ConsoleBuffer& out, const GroupUsage& group) {
  std::string line = "      ";
  if (group.sum.members == 0) {
    out.Line(line + "no address of HORAX.DAT is in the group");
    return;
  }
  const std::size_t shown = std::min(group.members.size(), kTextGroupMembers);
  for (std::size_t i = 0; i < shown; ++i) {
    std::string item = FormatAddress(group.members[i].address) + " " +
                       Decimal(group.members[i].share);
    // The comma is added before the width is tested, so it cannot be what takes a line past the
    // limit.
    if (i + 1 < shown) item += ',';
    // A size above 6 means that something follows the indent; without that test an overlong first
    // entry would print an empty line. With 60 characters on the line, an entry of 17 still fits
    // (60 + 1 + 17 = 78) and one of 18 wraps.
    if (line.size() > 6 && line.size() + 1 + item.size() > kMemberLine) {
      out.Line(line);
      line = "      ";
    }
    if (line.size() > 6) line += ' ';
    line += item;
  }
  out.Line(line);
  // Counted from the group's total: with 25 members and 10 shown, the line says "and 15 more".
  if (group.sum.members > shown) {
    out.Line("      and " +
             Decimal(static_cast<std::int64_t>(group.sum.members - shown)) +
             " more with smaller shares (horax-usage --tsv shows them all)");
  }
}

// Unlike the address table, this one is built whole as text and then aligned. A second pass prints
// it, because the colours and the member lines go between the finished rows.
void PrintGroups(ConsoleBuffer& out, const UsageNode& node,
                 const UsageView& view) {
  if (view.groups.empty()) return;
  out.EndLine();
  out.Colour(kWhite);
  out.Add("Groups");
  out.Colour(kLightGrey);
  out.EndLine();
  const std::vector<UsageRule>& rules = node.rules.rules;
  std::vector<TextRow> header{{"line", "rule", "masks", "counter", "sum",
                               "limit", "left", "h:mm", "list", "listed",
                               "members"}};
  std::vector<TextRow> rows = header;
  for (const GroupUsage& g : view.groups) {
    const UsageRule& rule = rules[g.sum.rule];
    std::int64_t left = TimeLeft(g.sum.sum, rule.argument.limit);
    rows.push_back(
        {Decimal(rule.line), std::string(rule.kind->keyword),
         rule.argument.mask_list,
         std::string(CounterName(rule, NextSession::kAny)), Decimal(g.sum.sum),
         Decimal(rule.argument.limit), Decimal(left),
         NeverFires(rule.argument.limit) ? "never" : HoursMinutes(left),
         rule.target.list_file, std::string(ListedName(g.sum.listed)),
         Decimal(static_cast<std::int64_t>(g.members.size()))});
  }
  // One flag per column in the order of the header, true for the line and the figures. A column
  // added to the header needs its cell in the rows and its flag here.
  std::vector<std::string> lines = AlignColumns(
      rows,
      {true, false, false, false, true, true, true, true, false, false, true});
  out.Line(lines[0]);
  for (std::size_t i = 0; i < view.groups.size(); ++i) {
    const GroupUsage& g = view.groups[i];
    const UsageRule& rule = rules[g.sum.rule];
    std::int64_t left = TimeLeft(g.sum.sum, rule.argument.limit);
    int colour = LeftColour(left, rule.argument.limit);
    out.Colour(colour);
    out.Add(lines[i + 1]);
    out.Colour(kLightGrey);
    out.EndLine();
    PrintMembers(out, g);
  }
}

void PrintFindings(ConsoleBuffer& out, const std::vector<Finding>& findings) {
  // Indexed by severity, as are kWords and kColours below: all three rely on the values 0, 1 and 2
  // standing for note, warning and error.
  std::size_t counts[3] = {};
  for (const Finding& f : findings) ++counts[static_cast<int>(f.severity)];
  if (findings.empty()) return;
  out.EndLine();
  out.Colour(kWhite);
  out.Add("Notes");
  out.Colour(kLightGrey);
  out.EndLine();
  static constexpr std::string_view kWords[] = {"note", "warning", "error"};
  static constexpr int kColours[] = {kLightCyan, kYellow, kLightRed};
  for (const Finding& f : findings) {
    std::string where = f.file;
    // A finding without a positive line number is shown with its file name alone.
    if (f.line > 0) {
      where += ':';
      where += Decimal(f.line);
    }
    out.Add(where + ": ");
    int s = static_cast<int>(f.severity);
    out.Colour(kColours[s]);
    out.Add(kWords[s]);
    out.Colour(kLightGrey);
    out.Line(": " + f.text);
  }
  // Any number but 1 takes the plural, as in "1 error, 0 warnings, 2 notes".
  auto count = [](std::size_t n, std::string_view one, std::string_view many) {
    return Decimal(static_cast<std::int64_t>(n)) + " " +
           std::string(n == 1 ? one : many);
  };
  out.Line(count(counts[2], "error", "errors") + ", " +
           count(counts[1], "warning", "warnings") + ", " +
           count(counts[0], "note", "notes"));
}

}  // namespace

// The parts are printed one after another without looking at errors in between; the buffer is
// asked for its error once, at the end.
DosError PrintTextView(Console& console, const UsageNode& node,
                       const ListEntries& entries, const UsageView& view) {
  ConsoleBuffer out(console);
  out.Colour(kWhite);
  out.Add("Time left at " + FormatAddress(node.settings.own_address) +
          ", least first");
  out.Colour(kLightGrey);
  out.EndLine();
  out.Line(
      "left: the seconds a counter may still grow before its rule fires; "
      "below 0");
  out.Line(
      "the next session fires it. in, out: after an inbound, an outbound "
      "session.");
  out.EndLine();
  PrintAddresses(out, node, entries, view);
  PrintGroups(out, node, view);
  PrintFindings(out, view.findings);
  // Must come before error() is read: text still in the buffer has not been written yet, and a
  // failure to write it would go unreported.
  out.Flush();
  return out.error();
}

}  // namespace horax
