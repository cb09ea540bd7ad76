// Tab-separated lines, streamed from the copy of HORAX.DAT.
#include "usage/tsv_view.h"

#include <algorithm>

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
      : out_(console), rules_(rules), findings_(findings) {}

  void Header() { out_.Line(kTsvHeader); }

  void Finding(const horax::Finding& f) {
    findings_->push_back(f);
    line_.assign(KindName(f.severity));
    Field(TsvField(f.file));
    Field(f.line > 0 ? Decimal(f.line) : "");
    for (int i = 0; i < 9; ++i) line_ += '\t';
    Field(TsvField(f.text));
    out_.Line(line_);
  }

  void Group(const GroupSum& group) {
    const UsageRule& rule = rules_.rules[group.rule];
    Row("group", rule.argument.mask_list, rule,
        RuleRow{group.rule, group.sum, 0, GroupSession(rule), group.listed},
        false);
  }

  void Rows(std::string_view address, const std::vector<RuleRow>& rows) {
    for (const RuleRow& row : rows) {
      const UsageRule& rule = rules_.rules[row.rule];
      Row(rule.kind->group ? "member" : "address", address, rule, row,
          rule.kind->group);
    }
  }

  ConsoleBuffer& out() { return out_; }

 private:
  void Field(std::string_view text) {
    line_ += '\t';
    line_ += text;
  }

  void Row(std::string_view kind, std::string_view address,
           const UsageRule& rule, const RuleRow& row, bool member) {
    const std::int32_t limit = rule.argument.limit;
    line_.assign(kind);
    Field(TsvField(address));
    Field(Decimal(rule.line));
    Field(rule.kind->keyword);
    Field(SessionName(row.session));
    Field(CounterName(rule, row.session));
    Field(Decimal(row.value));
    Field(Decimal(limit));
    Field(Decimal(TimeLeft(row.value, limit)));
    Field(TsvField(rule.target.list_file));
    Field(ListedName(row.listed));
    Field(member ? Decimal(row.share) : "");
    Field(TsvField(WrapNote(row.value, limit)));
    out_.Line(line_);
  }

  ConsoleBuffer out_;
  const UsageRules& rules_;
  std::vector<horax::Finding>* findings_;
  std::string line_;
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
  std::vector<RuleRow> rows;
  std::vector<Finding> notes;
  auto print = [&](const TotalsRecord& r, bool has_record) {
    const std::string address = FormatAddress(r.address);
    notes.clear();
    if (has_record) {
      RecordFindings(r, &notes);
    } else {
      notes.push_back({address, 0, Severity::kNote,
                       "no record in HORAX.DAT yet: its counters are 0"});
    }
    maker.Select(r.address, &selected);
    maker.Rows(r, selected, &rows);
    if (rows.empty()) {
      notes.push_back(
          {address, 0, Severity::kNote, "no limit rule selects it"});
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
