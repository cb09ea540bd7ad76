// Tab-separated lines, streamed from the copy of HORAX.DAT.
#include "usage/tsv_view.h"

#include <algorithm>
#include <cstring>

#include "text/number.h"
#include "usage/console_buffer.h"
#include "usage/repeated_addresses.h"
#include "usage/row_text.h"

namespace horax {
namespace {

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
    // What a rule's lines share, written once: its line and keyword, and
    // its list.
    for (const UsageRule& rule : rules.rules) {
      std::string text = Decimal(rule.line);
      text += '\t';
      text += rule.kind->keyword;
      text += '\t';
      head_.push_back(std::move(text));
      list_.push_back(TsvField(rule.target.list_file));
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
    line += "\t\t\t\t\t\t\t\t\t\t";
    line += TsvField(f.text);
    out_.Line(line);
  }

  void Group(const GroupSum& group) {
    const UsageRule& rule = rules_.rules[group.rule];
    Row("group", TsvField(rule.argument.mask_list),
        UsageRow{group.rule, group.sum, 0, GroupSession(rule), group.listed},
        false);
  }

  void Rows(std::string_view address, const std::vector<UsageRow>& rows) {
    for (const UsageRow& row : rows) {
      const bool group = rules_.rules[row.rule].kind->group;
      Row(group ? "member" : "address", address, row, group);
    }
  }

  ConsoleBuffer& out() { return out_; }

 private:
  static char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  void Row(std::string_view kind, std::string_view address, const UsageRow& row,
           bool member) {
    const UsageRule& rule = rules_.rules[row.rule];
    const std::int32_t limit = rule.argument.limit;
    // The note, where there is one, and the fields of variable length go
    // through strings; the rest is written in place.
    std::string note;
    if (NeverFires(limit) || row.value < 0 || TimeLeft(row.value, limit) < 0) {
      note = TsvField(WrapNote(row.value, limit));
    }
    const std::string& head = head_[row.rule];
    const std::string& list = list_[row.rule];
    char* p = out_.Reserve(kind.size() + address.size() + head.size() +
                           list.size() + note.size() + 128);
    p = Put(p, kind);
    *p++ = '\t';
    p = Put(p, address);
    *p++ = '\t';
    p = Put(p, head);
    p = Put(p, SessionName(row.session));
    *p++ = '\t';
    p = Put(p, CounterName(rule, row.session));
    *p++ = '\t';
    p = PutSigned(row.value, p);
    *p++ = '\t';
    p = PutSigned(limit, p);
    *p++ = '\t';
    p = PutSigned(TimeLeft(row.value, limit), p);
    *p++ = '\t';
    p = Put(p, list);
    *p++ = '\t';
    p = Put(p, ListedName(row.listed));
    *p++ = '\t';
    if (member) p = PutSigned(row.share, p);
    *p++ = '\t';
    p = Put(p, note);
    out_.Commit(p);
    out_.EndLine();
  }

  ConsoleBuffer out_;
  const UsageRules& rules_;
  std::vector<horax::Finding>* findings_;
  std::vector<std::string> head_;  // "line\tKEYWORD\t" of each rule
  std::vector<std::string> list_;  // the list of each rule, as a field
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
  const UsageRules& rules = node.rules;
  RowMaker maker(rules, entries);
  RepeatedAddresses repeats;
  std::vector<int> selected;
  TotalsRecord record;
  {
    // The first pass: the group sums, and the addresses that may repeat.
    SnapshotReader reader(files, node.totals);
    while (reader.Next(&record)) {
      maker.SelectGroups(record.address, &selected);
      maker.AddToGroups(record, selected);
      repeats.Note(record.address);
    }
  }

  TsvPrinter out(console, rules, findings);
  out.Header();
  for (const Finding& f : node.findings) out.Finding(f);
  for (const GroupSum& group : maker.groups()) {
    if (group.rule >= 0) out.Group(group);
  }

  std::vector<bool> named_seen(selection.addresses.size(), false);
  std::vector<UsageRow> rows;
  std::vector<Finding> notes;
  auto print = [&](const TotalsRecord& r, bool has_record) {
    char text[kMaxAddressText];
    const std::string_view address(text, FormatAddressTo(r.address, text));
    notes.clear();
    if (!has_record) {
      notes.push_back({std::string(address), 0, Severity::kNote,
                       "no record in HORAX.DAT yet: its counters are 0"});
    } else if (r.time_in < 0 || r.time_out < 0 || r.total_time < 0 ||
               AddWrapping(r.time_in, r.time_out) != r.total_time) {
      RecordFindings(r, &notes);
    }
    maker.Select(r.address, &selected);
    maker.Rows(r, selected, &rows);
    if (rows.empty()) {
      notes.push_back({std::string(address), 0, Severity::kNote,
                       "no limit rule selects it"});
    }
    for (const Finding& f : notes) out.Finding(f);
    out.Rows(address, rows);
  };
  SnapshotReader reader(files, node.totals);
  while (reader.Next(&record) && out.out().error() == kOk) {
    if (!Shows(selection, record.address)) continue;
    for (std::size_t i = 0; i < selection.addresses.size(); ++i) {
      if (selection.addresses[i] == record.address) named_seen[i] = true;
    }
    if (repeats.Repeats(record.address)) {
      out.Finding({FormatAddress(record.address), 0, Severity::kWarning,
                   "HORAX.DAT holds it again in record " +
                       Decimal(reader.count()) +
                       ": HORAX reads and updates only its first record, and "
                       "the group sums count every one"});
      continue;
    }
    print(record, true);
  }
  if (reader.error() != kOk) {
    out.Finding({std::string(kTotalsFileName), 0, Severity::kWarning,
                 "its copy could not be read to the end (DOS error " +
                     Decimal(reader.error()) + "): the lines stop after " +
                     Decimal(reader.count()) + " records"});
  }
  for (std::size_t i = 0; i < selection.addresses.size(); ++i) {
    const NodeAddress& a = selection.addresses[i];
    if (named_seen[i] ||
        std::find(selection.addresses.begin(), selection.addresses.begin() + i,
                  a) != selection.addresses.begin() + i) {
      continue;
    }
    TotalsRecord empty;
    empty.address = a;
    print(empty, false);
  }
  out.out().Flush();
  return out.out().error();
}

}  // namespace horax
