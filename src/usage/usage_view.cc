// Computing the usage view from the node's rules and a copy of its totals.
#include "usage/usage_view.h"

#include <algorithm>

#include "address/address.h"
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

void RowMaker::RowsOf(const TotalsRecord& record, horax::AddressRows* out) {
  out->rows.clear();
  out->groups.clear();
  Select(record.address, &selected_);
  for (int rule : selected_) {
    const UsageRule& r = rules_.rules[rule];
    if (r.kind->group) {
      out->groups.push_back({rule, CounterOf(record, GroupCounter(r))});
    } else {
      AddressRows(record, rule, &out->rows);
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
  // The view keeps every address anyway: a filter sized to them.
  RepeatedAddresses repeats(
      RepeatedAddresses::WordsLogFor(node.totals.records()));
  std::vector<LargestShares> largest(rules.rules.size(),
                                     LargestShares(members_kept));
  std::vector<int> selected;
  std::vector<UsageRow> rows;
  view.addresses.reserve(static_cast<std::size_t>(node.totals.records()) +
                         selection.addresses.size());
  RowExtent& extent = view.extent;
  bool extent_empty = true;
  // The findings of the addresses, by their index, until the repeated ones
  // are known.
  std::vector<std::pair<std::size_t, std::vector<Finding>>> pending;

  // One pass: every record counts in the group sums; the shown ones are
  // kept with their least time left, which needs no sum. Their findings
  // are made here, the records being at hand.
  auto take = [&](const TotalsRecord& record, std::uint64_t number) {
    AddressUsage usage;
    usage.record = record;
    usage.number = number;
    rows.clear();
    bool groups = false;
    for (int rule : selected) {
      if (rules.rules[rule].kind->group) {
        groups = true;
      } else {
        maker.AddressRows(record, rule, &rows);
      }
    }
    usage.least_left = LeastLeft(rules, rows.data(), rows.size());
    bool problems =
        number == 0 || (rows.empty() && !groups) || record.time_in < 0 ||
        record.time_out < 0 || record.total_time < 0 ||
        AddWrapping(record.time_in, record.time_out) != record.total_time;
    for (const UsageRow& row : rows) {
      const std::int32_t limit = rules.rules[row.rule].argument.limit;
      const std::int64_t left = TimeLeft(row.value, limit);
      if (!NeverFires(limit) && left >= 0 && limit > 0 && left * 10 <= limit) {
        usage.near = true;
      }
      if (extent_empty) {
        extent = {row.value, row.value, left, left};
        extent_empty = false;
      }
      extent.least_value =
          std::min<std::int64_t>(extent.least_value, row.value);
      extent.most_value = std::max<std::int64_t>(extent.most_value, row.value);
      extent.least_left = std::min(extent.least_left, left);
      extent.most_left = std::max(extent.most_left, left);
    }
    if (usage.least_left < 0) usage.near = false;
    for (const UsageRow& row : rows) {
      problems = problems ||
                 NearTheWrap(row.value, rules.rules[row.rule].argument.limit);
    }
    view.addresses.push_back(usage);
    if (!problems) return;
    // A repeated address's findings are left to the check below.
    std::vector<Finding> findings;
    const std::string address = FormatAddress(record.address);
    if (number == 0) {
      findings.push_back({address, 0, Severity::kNote,
                          "no record in HORAX.DAT yet: its counters are 0"});
    } else {
      RecordFindings(record, &findings);
    }
    if (rows.empty() && !groups) {
      findings.push_back(
          {address, 0, Severity::kNote, "no limit rule selects it"});
    }
    for (const UsageRow& row : rows) {
      const UsageRule& rule = rules.rules[row.rule];
      if (!NearTheWrap(row.value, rule.argument.limit)) continue;
      findings.push_back({address, 0, Severity::kNote,
                          std::string(rule.kind->keyword) + " of line " +
                              Decimal(rule.line) + ": " +
                              WrapNote(row.value, rule.argument.limit)});
    }
    pending.push_back({view.addresses.size() - 1, std::move(findings)});
  };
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
  // Noted here rather than in the pass: in a loop of their own, the
  // filter's accesses to memory overlap. The records not shown are of
  // addresses not shown, and repeat none of these.
  for (std::size_t i = 0; i < with_records; ++i) {
    repeats.Note(view.addresses[i].record.address);
  }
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

  // A repeated address is left out, with a finding of its own; the others
  // keep their places and findings.
  std::size_t kept = 0;
  auto next_pending = pending.begin();
  for (std::size_t i = 0; i < view.addresses.size(); ++i) {
    const AddressUsage a = view.addresses[i];
    std::vector<Finding>* findings = nullptr;
    if (next_pending != pending.end() && next_pending->first == i) {
      findings = &next_pending->second;
      ++next_pending;
    }
    if (i < with_records && repeats.Repeats(a.record.address)) {
      view.findings.push_back(
          {FormatAddress(a.record.address), 0, Severity::kWarning,
           "HORAX.DAT holds it again in record " + Decimal(a.number) +
               ": HORAX reads and updates only its first record, and the "
               "group sums count every one"});
      continue;
    }
    view.addresses[kept++] = a;
    if (findings == nullptr) continue;
    for (Finding& f : *findings) view.findings.push_back(std::move(f));
  }
  view.addresses.resize(kept);
  // The least time left first; of equal ones the earlier record, then the
  // addresses asked for without a record as they were asked. They stand in
  // that order now, the records first: each part is sorted on its own and
  // the two merged, which keeps the records ahead of the others among
  // equals. In place: the addresses are small, and a copy of many costs
  // more; the merge's buffer holds the smaller part, the few asked for.
  auto by_left = [](const AddressUsage& a, const AddressUsage& b) {
    return a.least_left < b.least_left;
  };
  auto asked =
      std::find_if(view.addresses.begin(), view.addresses.end(),
                   [](const AddressUsage& a) { return a.number == 0; });
  std::sort(view.addresses.begin(), asked,
            [](const AddressUsage& a, const AddressUsage& b) {
              return a.least_left != b.least_left ? a.least_left < b.least_left
                                                  : a.number < b.number;
            });
  std::stable_sort(asked, view.addresses.end(), by_left);
  std::inplace_merge(view.addresses.begin(), asked, view.addresses.end(),
                     by_left);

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
