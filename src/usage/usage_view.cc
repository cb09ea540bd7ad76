// Computing the usage view from the node's rules and a copy of its totals.
#include "usage/usage_view.h"

#include <algorithm>

#include "run/strict_arguments.h"
#include "text/number.h"
#include "usage/repeated_addresses.h"

namespace horax {
namespace {

std::vector<const MaskList*> MaskListsOf(const UsageRules& rules,
                                         bool groups_only,
                                         std::vector<int>* index) {
  std::vector<const MaskList*> lists;
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    if (groups_only && !rules.rules[i].kind->group) continue;
    lists.push_back(&rules.rules[i].masks);
    if (index != nullptr) index->push_back(static_cast<int>(i));
  }
  return lists;
}

std::string Counted(std::int32_t value) { return Decimal(value); }

}  // namespace

Selection SelectionOf(const std::vector<std::string>& args,
                      const NodeAddress& own) {
  Selection selection;
  selection.everything = args.empty();
  std::string masks;
  for (const std::string& arg : args) {
    NodeAddress address;
    if (ParseStrictAddress(arg, &address)) {
      selection.addresses.push_back(address);
    } else {
      if (!masks.empty()) masks += ' ';
      masks += arg;
    }
  }
  selection.masks = CompileMaskList(masks, own);
  return selection;
}

bool Shows(const Selection& selection, const NodeAddress& address) {
  if (selection.everything) return true;
  if (std::find(selection.addresses.begin(), selection.addresses.end(),
                address) != selection.addresses.end()) {
    return true;
  }
  return !selection.masks.words.empty() &&
         MatchMaskList(selection.masks, FormatAddress(address), nullptr);
}

Counter GroupCounter(const UsageRule& rule) {
  return CounterFor(rule.kind->counter, SessionDirection::kInbound);
}

NextSession GroupSession(const UsageRule& rule) {
  switch (rule.kind->counter) {
    case RuleCounter::kTimeIn:
      return NextSession::kInbound;
    case RuleCounter::kTimeOut:
      return NextSession::kOutbound;
    case RuleCounter::kTotalTime:
    case RuleCounter::kSessionDirection:
      break;
  }
  return NextSession::kAny;
}

RowMaker::RowMaker(const UsageRules& rules, const ListEntries& entries)
    : rules_(rules),
      entries_(entries),
      all_(MaskListsOf(rules, false, nullptr)),
      groups_only_(MaskListsOf(rules, true, &group_index_)),
      groups_(rules.rules.size()) {
  for (int rule : group_index_) {
    groups_[rule].rule = rule;
    groups_[rule].listed = entries.GroupListed(rule);
  }
}

void RowMaker::Select(const NodeAddress& address, std::vector<int>* rules) {
  all_.Select(address, rules);
}

void RowMaker::SelectGroups(const NodeAddress& address,
                            std::vector<int>* rules) {
  groups_only_.Select(address, rules);
  for (int& rule : *rules) rule = group_index_[rule];
}

void RowMaker::AddToGroups(const TotalsRecord& record,
                           const std::vector<int>& selected) {
  for (int rule : selected) {
    const UsageRule& r = rules_.rules[rule];
    if (!r.kind->group) continue;
    GroupSum& group = groups_[rule];
    group.sum = AddWrapping(group.sum, CounterOf(record, GroupCounter(r)));
    ++group.members;
  }
}

void RowMaker::Rows(const TotalsRecord& record,
                    const std::vector<int>& selected,
                    std::vector<RuleRow>* rows) const {
  rows->clear();
  for (int rule : selected) {
    const UsageRule& r = rules_.rules[rule];
    if (r.kind->group) {
      rows->push_back({rule, GroupSession(r), groups_[rule].sum,
                       CounterOf(record, GroupCounter(r)),
                       groups_[rule].listed});
      continue;
    }
    Listed listed = entries_.AddressListed(rule, record.address);
    if (r.kind->counter == RuleCounter::kSessionDirection) {
      rows->push_back({rule, NextSession::kInbound, record.time_in, 0, listed});
      rows->push_back(
          {rule, NextSession::kOutbound, record.time_out, 0, listed});
    } else {
      rows->push_back(
          {rule, NextSession::kAny,
           CounterOf(record,
                     CounterFor(r.kind->counter, SessionDirection::kInbound)),
           0, listed});
    }
  }
}

std::int64_t LeastLeft(const UsageRules& rules, const RuleRow* rows,
                       std::size_t count) {
  std::int64_t least = kNothingLeft;
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t limit = rules.rules[rows[i].rule].argument.limit;
    if (NeverFires(limit)) continue;
    least = std::min(least, TimeLeft(rows[i].value, limit));
  }
  return least;
}

void RecordFindings(const TotalsRecord& record, std::vector<Finding>* out) {
  const std::string address = FormatAddress(record.address);
  std::string below;
  for (const auto& [name, value] :
       {std::pair{"inbound time", record.time_in},
        std::pair{"outbound time", record.time_out},
        std::pair{"total time", record.total_time}}) {
    if (value >= 0) continue;
    below += below.empty() ? "its " : ", its ";
    below += name;
    below += " is " + Counted(value);
  }
  if (!below.empty()) {
    out->push_back(
        {address, 0, Severity::kWarning,
         below + ": a counter below 0 wrapped past 2^31 seconds (or a session "
                 "had a negative length); HORAX compares it as it stands, and "
                 "so does this view"});
  }
  if (AddWrapping(record.time_in, record.time_out) != record.total_time) {
    out->push_back(
        {address, 0, Severity::kWarning,
         "its total time " + Counted(record.total_time) +
             " is not its inbound plus outbound time (" +
             Counted(record.time_in) + " + " + Counted(record.time_out) +
             "), which HORAX never writes; the rules compare the counters as "
             "they stand"});
  }
}

UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries,
                        const Selection& selection) {
  UsageView view;
  view.findings = node.findings;
  const UsageRules& rules = node.rules;
  RowMaker maker(rules, entries);
  RepeatedAddresses repeats;
  std::vector<std::vector<GroupMember>> members(rules.rules.size());

  // The first pass: every record counts in the group sums; the shown ones
  // are kept with the rules that select them.
  std::vector<int> selected;
  std::vector<int> kept_rules;
  std::vector<std::size_t> kept_from;
  SnapshotReader reader(files, node.totals);
  TotalsRecord record;
  while (reader.Next(&record)) {
    maker.Select(record.address, &selected);
    maker.AddToGroups(record, selected);
    for (int rule : selected) {
      if (rules.rules[rule].kind->group) {
        members[rule].push_back(
            {record.address,
             CounterOf(record, GroupCounter(rules.rules[rule]))});
      }
    }
    repeats.Note(record.address);
    if (!Shows(selection, record.address)) continue;
    AddressUsage usage;
    usage.record = record;
    usage.number = reader.count();
    view.addresses.push_back(usage);
    kept_from.push_back(kept_rules.size());
    kept_rules.insert(kept_rules.end(), selected.begin(), selected.end());
  }
  view.records = reader.count();
  if (reader.error() != kOk) {
    view.findings.push_back(
        {std::string(kTotalsFileName), 0, Severity::kWarning,
         "its copy could not be read to the end (DOS error " +
             Decimal(reader.error()) + "): the view shows its first " +
             Decimal(reader.count()) + " records"});
  }
  // Addresses asked for that have no record yet: counters of 0.
  std::vector<NodeAddress> missing;
  for (const NodeAddress& address : selection.addresses) {
    bool known = std::any_of(
        view.addresses.begin(), view.addresses.end(),
        [&](const AddressUsage& a) { return a.record.address == address; });
    if (known ||
        std::find(missing.begin(), missing.end(), address) != missing.end()) {
      continue;
    }
    missing.push_back(address);
    AddressUsage usage;
    usage.record.address = address;
    maker.Select(address, &selected);
    view.addresses.push_back(usage);
    kept_from.push_back(kept_rules.size());
    kept_rules.insert(kept_rules.end(), selected.begin(), selected.end());
  }
  kept_from.push_back(kept_rules.size());

  // The second pass: the rows, with the group sums known.
  std::vector<AddressUsage> shown;
  std::vector<RuleRow> rows;
  for (std::size_t i = 0; i < view.addresses.size(); ++i) {
    AddressUsage usage = view.addresses[i];
    const std::string address = FormatAddress(usage.record.address);
    if (usage.number != 0 && repeats.Repeats(usage.record.address)) {
      view.findings.push_back(
          {address, 0, Severity::kWarning,
           "HORAX.DAT holds it again in record " + Decimal(usage.number) +
               ": HORAX reads and updates only its first record, and the "
               "group sums count every one"});
      continue;
    }
    if (usage.number == 0) {
      view.findings.push_back(
          {address, 0, Severity::kNote,
           "no record in HORAX.DAT yet: its counters are 0"});
    } else {
      RecordFindings(usage.record, &view.findings);
    }
    selected.assign(kept_rules.begin() + kept_from[i],
                    kept_rules.begin() + kept_from[i + 1]);
    maker.Rows(usage.record, selected, &rows);
    if (rows.empty()) {
      view.findings.push_back(
          {address, 0, Severity::kNote, "no limit rule selects it"});
    }
    for (const RuleRow& row : rows) {
      const UsageRule& rule = rules.rules[row.rule];
      if (!NeverFires(rule.argument.limit) && row.value >= 0) {
        std::string note = WrapNote(row.value, rule.argument.limit);
        if (!note.empty()) {
          view.findings.push_back({address, 0, Severity::kNote,
                                   std::string(rule.kind->keyword) +
                                       " of line " + Decimal(rule.line) + ": " +
                                       note});
        }
      }
    }
    usage.first_row = view.rows.size();
    usage.row_count = rows.size();
    usage.least_left = LeastLeft(rules, rows.data(), rows.size());
    view.rows.insert(view.rows.end(), rows.begin(), rows.end());
    shown.push_back(usage);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const AddressUsage& a, const AddressUsage& b) {
                     return a.least_left < b.least_left;
                   });
  view.addresses = std::move(shown);

  for (const GroupSum& group : maker.groups()) {
    if (group.rule < 0) continue;
    GroupUsage usage{group, std::move(members[group.rule])};
    std::stable_sort(usage.members.begin(), usage.members.end(),
                     [](const GroupMember& a, const GroupMember& b) {
                       return a.share > b.share;
                     });
    view.groups.push_back(std::move(usage));
  }
  return view;
}

}  // namespace horax
