// The rows of the rules that select an address.
#include "usage/usage_rows.h"

#include <algorithm>

#include "text/number.h"

namespace horax {
namespace {

// The pointers lead into `rules`, so they hold only while its vector is neither resized nor
// destroyed. `index` turns a position in the result back into a rule number; without `groups_only`
// the two are equal and none is needed.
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

Counter GroupCounter(const UsageRule& rule) { return rule.counter[0]; }

// A rule whose counter is kSessionDirection names no single direction, so it ends at kAny together
// with the total time.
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
  // `groups_` has a slot for every rule, so a rule number indexes it directly.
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
  // The selector answers with positions among the group rules alone. With LIMITALL, GROUPALL,
  // LIMITIN as rules 0 to 2, position 0 becomes rule 1.
  for (int& rule : *rules) rule = group_index_[rule];
}

void RowMaker::AddToGroups(const TotalsRecord& record,
                           const std::vector<int>& selected) {
  for (int rule : selected) {
    const UsageRule& r = rules_.rules[rule];
    if (!r.kind->group) continue;
    GroupSum& group = groups_[rule];
    // The sum wraps at 32 bits: 2147483600 + 201 gives -2147483495.
    group.sum = AddWrapping(group.sum, CounterOf(record, GroupCounter(r)));
    // Counts records, not distinct addresses: an address with two records counts twice, so a
    // record must be fed only once.
    ++group.members;
  }
}

void RowMaker::AppendRows(const TotalsRecord& record, int rule,
                           std::vector<UsageRow>* rows) const {
  const UsageRule& r = rules_.rules[rule];
  Listed listed = entries_.AddressListed(rule, record.address);
  if (r.kind->counter == RuleCounter::kSessionDirection) {
    // The session picks which of the rule's two counters is read: inbound the first, outbound the
    // second.
    for (NextSession session : {NextSession::kInbound, NextSession::kOutbound}) {
      rows->push_back(
          {rule, AddressValue(r, session, record), 0, session, listed});
    }
  } else {
    rows->push_back({rule, AddressValue(r, NextSession::kAny, record), 0,
                     NextSession::kAny, listed});
  }
}

void RowMaker::Split(const TotalsRecord& record,
                     const std::vector<int>& selected,
                     AddressRows* out) const {
  out->rows.clear();
  out->groups.clear();
  for (int rule : selected) {
    const UsageRule& r = rules_.rules[rule];
    if (r.kind->group) {
      // Only the record's own share is known here; the sum is complete once every record has
      // passed through AddToGroups.
      out->groups.push_back({rule, CounterOf(record, GroupCounter(r))});
    } else {
      AppendRows(record, rule, &out->rows);
    }
  }
}

void RowMaker::RowsOf(const TotalsRecord& record, AddressRows* out) {
  // `selected_` is kept between calls to reuse its memory, so Select has to replace what it held.
  Select(record.address, &selected_);
  Split(record, selected_, out);
}

std::int64_t LeastLeft(const UsageRules& rules, const UsageRow* rows,
                       std::size_t count) {
  std::int64_t least = kNothingLeft;
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t limit = rules.rules[rows[i].rule].argument.limit;
    // A rule that cannot fire would otherwise lend its meaningless distance to the minimum.
    if (NeverFires(limit)) continue;
    least = std::min(least, TimeLeft(rows[i].value, limit));
  }
  return least;
}

}  // namespace horax
