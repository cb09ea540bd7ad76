// Tab-separated lines, streamed from the copy of HORAX.DAT.
#include "usage/tsv_view.h"

#include <algorithm>

#include "text/number.h"
#include "usage/console_buffer.h"
#include "usage/row_text.h"
#include "usage/usage_pass.h"

namespace horax {
namespace {

// Turns the usage view into tab-separated lines, all written through one console buffer. PrintTsv
// writes the header, then lets WalkUsage drive a TsvPrinter by callbacks: findings are printed as
// they come, group sums are stored by rule index and printed, and each address becomes a run of
// address and member rows. Member rows read the stored sums, so the groups have to arrive before
// the first address. What the rows of a rule share is formatted once, in the constructor.
std::string_view KindName(Severity severity) {
  switch (severity) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      break;
  }
  return "error";
}

class TsvPrinter {
 public:
  TsvPrinter(Console& console, const UsageRules& rules,
             std::vector<Finding>* findings)
      : out_(console), rules_(rules), findings_(findings) {
    // What a rule's lines share, written once: from its line to the
    // counter for each session, its limit, and its list.
    for (const UsageRule& rule : rules.rules) {
      std::string head = Decimal(rule.line);
      head += '\t';
      head += rule.kind->keyword;
      head += '\t';
      Texts texts;
      // The numeric values of NextSession index head here and in Row, so this bound and the size
      // of head follow that enumeration.
      for (int session = 0; session < 3; ++session) {
        texts.head[session] = head;
        texts.head[session] += SessionName(static_cast<NextSession>(session));
        texts.head[session] += '\t';
        texts.head[session] +=
            CounterName(rule, static_cast<NextSession>(session));
        texts.head[session] += '\t';
      }
      texts.limit = Decimal(rule.argument.limit);
      texts.limit += '\t';
      texts.list = TsvField(rule.target.list_file);
      texts.list += '\t';
      texts_.push_back(std::move(texts));
    }
  }

  void Header() { out_.Line(kTsvHeader); }

  void Finding(const horax::Finding& f) {
    findings_->push_back(f);
    std::string line(KindName(f.severity));
    line += '\t';
    line += TsvField(f.file);
    line += '\t';
    if (f.line > 0) line += Decimal(f.line);
    // Ten tabs lead from the third column, line, to the thirteenth, note, leaving the nine between
    // them empty. A change to the columns of kTsvHeader has to change this count too.
    line += "\t\t\t\t\t\t\t\t\t\t";
    line += TsvField(f.text);
    out_.Line(line);
  }

  void Group(const GroupSum& group) {
    const UsageRule& rule = rules_.rules[group.rule];
    sums_[group.rule] = group;
    Row("group", TsvField(rule.argument.mask_list),
        UsageRow{group.rule, group.sum, 0, GroupSession(rule), group.listed},
        false);
  }

  // The rows of an address's rules in the order of HORAX.LIM: its address
  // rules, and a member row for each group it is in.
  void Rows(std::string_view address, const AddressRows& rows) {
    auto row = rows.rows.begin();
    auto group = rows.groups.begin();
    while (row != rows.rows.end() || group != rows.groups.end()) {
      // Merges two lists that are each ordered by rule index: address rules 0 and 3 with group
      // rule 1 give the rows 0, 1, 3.
      if (group == rows.groups.end() ||
          (row != rows.rows.end() && row->rule < group->rule)) {
        Row("address", address, *row++, false);
        continue;
      }
      // Filled by Group earlier in the pass; the value column of a member row is the whole group's
      // sum, and the address's own part goes into share.
      const GroupSum& sum = sums_[group->rule];
      Row("member", address,
          UsageRow{group->rule, sum.sum, group->share,
                   GroupSession(rules_.rules[group->rule]), sum.listed},
          true);
      ++group;
    }
  }

  ConsoleBuffer& out() { return out_; }

 private:
  static char* Put(char* out, std::string_view text) {
    std::copy(text.begin(), text.end(), out);
    return out + text.size();
  }

  void Row(std::string_view kind, std::string_view address, const UsageRow& row,
           bool member) {
    const UsageRule& rule = rules_.rules[row.rule];
    const std::int32_t limit = rule.argument.limit;
    // The note, where there is one, and the fields of variable length go
    // through strings; the rest is written in place.
    std::string note;
    // Most of the cost of a note is its strings, so WrapNote is asked only for a limit that never
    // fires, a counter below 0, or a rule already past its limit.
    if (NeverFires(limit) || row.value < 0 || TimeLeft(row.value, limit) < 0) {
      note = TsvField(WrapNote(row.value, limit));
    }
    const Texts& texts = texts_[row.rule];
    const std::string& head = texts.head[static_cast<int>(row.session)];
    const std::string_view line_end = out_.line_end();
    // Put and PutSigned check no bounds, so the whole row is reserved first. The 96 covers what is
    // not summed here: three numbers, the listed word and six tabs. A further field has to fit in
    // it or be added.
    char* p = out_.Reserve(kind.size() + address.size() + head.size() +
                           texts.limit.size() + texts.list.size() +
                           note.size() + line_end.size() + 96);
    p = Put(p, kind);
    *p++ = '\t';
    p = Put(p, address);
    *p++ = '\t';
    p = Put(p, head);
    p = PutSigned(row.value, p);
    *p++ = '\t';
    p = Put(p, texts.limit);
    p = PutSigned(TimeLeft(row.value, limit), p);
    *p++ = '\t';
    p = Put(p, texts.list);
    p = Put(p, ListedName(row.listed));
    *p++ = '\t';
    if (member) p = PutSigned(row.share, p);
    *p++ = '\t';
    p = Put(p, note);
    p = Put(p, line_end);
    out_.Commit(p);
  }

  // What the lines of a rule share.
  struct Texts {
    std::string head[3];  // "line\tKEYWORD\tsession\tcounter\t" by session
    std::string limit;    // "limit\t"
    std::string list;     // "list\t", the list as a field
  };

  ConsoleBuffer out_;
  const UsageRules& rules_;
  std::vector<horax::Finding>* findings_;
  std::vector<Texts> texts_;  // of each rule
  // Sized from rules_, which therefore has to be declared before it.
  std::vector<GroupSum> sums_ = std::vector<GroupSum>(rules_.rules.size());
};

}  // namespace

std::string TsvField(std::string_view text) {
  if (text.find_first_of("\t\r\n\\") == std::string_view::npos) {
    return std::string(text);
  }
  std::string field;
  for (char c : text) {
    switch (c) {
      case '\t':
        field += "\\t";
        break;
      case '\r':
        field += "\\r";
        break;
      case '\n':
        field += "\\n";
        break;
      // Doubling the backslash keeps the escapes unambiguous: a tab becomes one backslash and t,
      // while a backslash and t already in the text become two backslashes and t.
      case '\\':
        field += "\\\\";
        break;
      default:
        field += c;
    }
  }
  return field;
}

DosError PrintTsv(Console& console, FileSystem& files, const UsageNode& node,
                  const ListEntries& entries, const Selection& selection,
                  std::vector<Finding>* findings) {
  TsvPrinter out(console, node.rules, findings);
  out.Header();
  UsageVisitor visit;
  visit.finding = [&](const Finding& f) { out.Finding(f); };
  visit.groups = [&](const std::vector<GroupUsage>& groups) {
    for (const GroupUsage& group : groups) out.Group(group.sum);
  };
  visit.address = [&](const AddressFacts& facts) {
    for (const Finding& f : facts.findings) out.Finding(f);
    if (!facts.repeated) {
      char text[kMaxAddressText];
      out.Rows(std::string_view(text, FormatAddressTo(facts.record.address,
                                                       text)),
               facts.rows);
    }
    // Lines that nobody reads are not made.
    return out.out().error() == kOk;
  };
  // Keeps 0 group members, because only the sum of each GroupUsage is printed.
  WalkUsage(files, node, entries, selection, 0, visit);
  // Flushed before the error is read, so that a failure on the last buffered lines is returned
  // too.
  out.out().Flush();
  return out.out().error();
}

}  // namespace horax
