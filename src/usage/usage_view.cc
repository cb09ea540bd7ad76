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

void RowMaker::AddressRows(const TotalsRecord& record, int rule,
                           std::vector<UsageRow>* rows) const {
  const UsageRule& r = rules_.rules[rule];
  Listed listed = entries_.AddressListed(rule, record.address);
  if (r.kind->counter == RuleCounter::kSessionDirection) {
    rows->push_back({rule, record.time_in, 0, NextSession::kInbound, listed});
    rows->push_back({rule, record.time_out, 0, NextSession::kOutbound, listed});
  } else {
    rows->push_back({rule,
                     CounterOf(record, CounterFor(r.kind->counter,
                                                  SessionDirection::kInbound)),
                     0, NextSession::kAny, listed});
  }
}

void RowMaker::Rows(const TotalsRecord& record,
                    const std::vector<int>& selected,
                    std::vector<UsageRow>* rows) const {
  rows->clear();
  for (int rule : selected) {
    const UsageRule& r = rules_.rules[rule];
    if (r.kind->group) {
      rows->push_back({rule, groups_[rule].sum,
                       CounterOf(record, GroupCounter(r)), GroupSession(r),
                       groups_[rule].listed});
    } else {
      AddressRows(record, rule, rows);
    }
  }
}

std::int64_t LeastLeft(const UsageRules& rules, const UsageRow* rows,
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
    below += " is " + Decimal(value);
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
         "its total time " + Decimal(record.total_time) +
             " is not its inbound plus outbound time (" +
             Decimal(record.time_in) + " + " + Decimal(record.time_out) +
             "), which HORAX never writes; the rules compare the counters as "
             "they stand"});
  }
}

namespace {

// The members of a group with the largest shares, kept as the records pass
// by: a heap whose top is the member to give up first.
class LargestShares {
 public:
  explicit LargestShares(std::size_t kept) : kept_(kept) {}
  void Offer(const NodeAddress& address, std::int32_t share,
             std::uint64_t number) {
    if (kept_ == 0) return;
    Member m{share, number, address};
    if (heap_.size() < kept_) {
      heap_.push_back(m);
      std::push_heap(heap_.begin(), heap_.end(), Better);
    } else if (Better(m, heap_.front())) {
      std::pop_heap(heap_.begin(), heap_.end(), Better);
      heap_.back() = m;
      std::push_heap(heap_.begin(), heap_.end(), Better);
    }
  }
  std::vector<GroupMember> Take() {
    std::sort(heap_.begin(), heap_.end(), Better);
    std::vector<GroupMember> members;
    members.reserve(heap_.size());
    for (const Member& m : heap_) members.push_back({m.address, m.share});
    return members;
  }

 private:
  struct Member {
    std::int32_t share;
    std::uint64_t number;
    NodeAddress address;
  };
  // The larger share first; of equal shares the earlier record.
  static bool Better(const Member& a, const Member& b) {
    return a.share != b.share ? a.share > b.share : a.number < b.number;
  }
  std::size_t kept_;
  std::vector<Member> heap_;
};

// Sessions of more than a day are rare enough that a counter which wraps
// only after one that long needs no word: the same bound as WrapNote's.
bool NearTheWrap(std::int32_t value, std::int32_t limit) {
  return value >= 0 && !NeverFires(limit) && TimeLeft(value, limit) < 0 &&
         WrapsAfter(value) < 24 * 3600;
}

}  // namespace

UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept) {
  UsageView view;
  view.findings = node.findings;
  const UsageRules& rules = node.rules;
  RowMaker maker(rules, entries);
  RepeatedAddresses repeats;
  std::vector<LargestShares> largest(rules.rules.size(),
                                     LargestShares(members_kept));
  std::vector<int> selected;

  // One pass: every record counts in the group sums; the shown ones get
  // the rows of their address rules, which need no sum.
  auto take = [&](const TotalsRecord& record, std::uint64_t number) {
    AddressUsage usage;
    usage.record = record;
    usage.number = number;
    usage.first_row = view.rows.size();
    usage.first_group = view.memberships.size();
    for (int rule : selected) {
      const UsageRule& r = rules.rules[rule];
      if (r.kind->group) {
        view.memberships.push_back({rule, CounterOf(record, GroupCounter(r))});
      } else {
        maker.AddressRows(record, rule, &view.rows);
      }
    }
    usage.row_count =
        static_cast<std::uint32_t>(view.rows.size() - usage.first_row);
    usage.group_count =
        static_cast<std::uint32_t>(view.memberships.size() - usage.first_group);
    usage.least_left =
        LeastLeft(rules, view.rows.data() + usage.first_row, usage.row_count);
    view.addresses.push_back(usage);
  };
  // Room for all, at once: the pages not needed are never touched.
  const std::size_t most = static_cast<std::size_t>(node.totals.records()) +
                           selection.addresses.size();
  view.addresses.reserve(most);
  view.rows.reserve(2 * most);
  view.memberships.reserve(most);
  SnapshotReader reader(files, node.totals);
  TotalsRecord record;
  while (reader.Next(&record)) {
    maker.Select(record.address, &selected);
    maker.AddToGroups(record, selected);
    for (int rule : selected) {
      if (rules.rules[rule].kind->group) {
        largest[rule].Offer(record.address,
                            CounterOf(record, GroupCounter(rules.rules[rule])),
                            reader.count());
      }
    }
    repeats.Note(record.address);
    if (Shows(selection, record.address)) take(record, reader.count());
  }
  view.records = reader.count();
  if (reader.error() != kOk) {
    view.findings.push_back(
        {std::string(kTotalsFileName), 0, Severity::kWarning,
         "its copy could not be read to the end (DOS error " +
             Decimal(reader.error()) + "): the view shows its first " +
             Decimal(reader.count()) + " records"});
  }
  const std::size_t with_records = view.addresses.size();
  // Addresses asked for that have no record yet: counters of 0.
  for (const NodeAddress& address : selection.addresses) {
    bool known = std::any_of(
        view.addresses.begin(), view.addresses.end(),
        [&](const AddressUsage& a) { return a.record.address == address; });
    if (known) continue;
    TotalsRecord empty;
    empty.address = address;
    maker.Select(address, &selected);
    take(empty, 0);
  }

  // What the records say of themselves; a repeated address is left out.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < view.addresses.size(); ++i) {
    const AddressUsage& a = view.addresses[i];
    bool problems =
        a.number == 0 || a.row_count + a.group_count == 0 || a.least_left < 0 ||
        a.record.time_in < 0 || a.record.time_out < 0 ||
        a.record.total_time < 0 ||
        AddWrapping(a.record.time_in, a.record.time_out) != a.record.total_time;
    if (i < with_records && repeats.Repeats(a.record.address)) {
      view.findings.push_back(
          {FormatAddress(a.record.address), 0, Severity::kWarning,
           "HORAX.DAT holds it again in record " + Decimal(a.number) +
               ": HORAX reads and updates only its first record, and the "
               "group sums count every one"});
      continue;
    }
    view.addresses[kept++] = a;
    if (!problems) continue;
    const std::string address = FormatAddress(a.record.address);
    if (a.number == 0) {
      view.findings.push_back(
          {address, 0, Severity::kNote,
           "no record in HORAX.DAT yet: its counters are 0"});
    } else {
      RecordFindings(a.record, &view.findings);
    }
    if (a.row_count + a.group_count == 0) {
      view.findings.push_back(
          {address, 0, Severity::kNote, "no limit rule selects it"});
    }
    for (std::size_t r = 0; r < a.row_count; ++r) {
      const UsageRow& row = view.rows[a.first_row + r];
      const UsageRule& rule = rules.rules[row.rule];
      if (!NearTheWrap(row.value, rule.argument.limit)) continue;
      view.findings.push_back({address, 0, Severity::kNote,
                               std::string(rule.kind->keyword) + " of line " +
                                   Decimal(rule.line) + ": " +
                                   WrapNote(row.value, rule.argument.limit)});
    }
  }
  view.addresses.resize(kept);
  // Sorted as pairs, which is much cheaper than moving the addresses.
  std::vector<std::pair<std::int64_t, std::uint32_t>> sorted;
  sorted.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    sorted.push_back(
        {view.addresses[i].least_left, static_cast<std::uint32_t>(i)});
  }
  std::sort(sorted.begin(), sorted.end());
  view.order.reserve(kept);
  for (const auto& [least, i] : sorted) view.order.push_back(i);

  for (const GroupSum& group : maker.groups()) {
    if (group.rule < 0) continue;
    view.groups.push_back({group, largest[group.rule].Take()});
  }
  std::stable_sort(
      view.groups.begin(), view.groups.end(),
      [&](const GroupUsage& a, const GroupUsage& b) {
        return TimeLeft(a.sum.sum, rules.rules[a.sum.rule].argument.limit) <
               TimeLeft(b.sum.sum, rules.rules[b.sum.rule].argument.limit);
      });
  return view;
}

}  // namespace horax
