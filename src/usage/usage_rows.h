// The rows of the usage view: for an address, every limit rule that selects
// it with the counter the rule compares; for a group rule its sum. Made
// from an address's record and the rules that select it, which MaskSelector
// finds.
#ifndef HORAX_USAGE_USAGE_ROWS_H_
#define HORAX_USAGE_USAGE_ROWS_H_

#include <cstdint>
#include <limits>
#include <vector>

#include "accounting/totals_record.h"
#include "address/mask_selector.h"
#include "usage/list_entries.h"
#include "usage/time_left.h"
#include "usage/usage_rules.h"

namespace horax {

// One rule's figures for one address.
struct UsageRow {
  int rule = 0;            // in UsageRules::rules
  std::int32_t value = 0;  // the counter the rule compares, or the group's sum
  std::int32_t share = 0;  // a group rule: what the address adds to the sum
  NextSession session = NextSession::kAny;
  Listed listed = Listed::kNo;
};

// A group rule's sum over every record of HORAX.DAT its masks select.
struct GroupSum {
  int rule = -1;  // -1 for address rules
  std::int32_t sum = 0;
  std::uint64_t members = 0;
  Listed listed = Listed::kNo;
};

// The counter an address rule compares for the record, in a row for
// `session` (kInbound or kOutbound for LIMITIN and LIMITOUT).
inline std::int32_t AddressValue(const UsageRule& rule, NextSession session,
                                 const TotalsRecord& record) {
  return CounterOf(record, rule.counter[session == NextSession::kOutbound]);
}

// The counter a group rule sums; the session that raises it.
Counter GroupCounter(const UsageRule& rule);
NextSession GroupSession(const UsageRule& rule);

// A group rule that selects an address, and what the address adds to its
// sum.
struct Membership {
  int rule = 0;
  std::int32_t share = 0;
};

// What the rules make of one address: the rows of its address rules, and
// the group rules it is in.
struct AddressRows {
  std::vector<UsageRow> rows;
  std::vector<Membership> groups;
};

// Makes the rows of the rules that select an address, and the group sums
// of the records it is fed.
class RowMaker {
 public:
  RowMaker(const UsageRules& rules, const ListEntries& entries);

  // The rules (address and group rules) that select the address, in order.
  void Select(const NodeAddress& address, std::vector<int>* rules);
  // Only the group rules.
  void SelectGroups(const NodeAddress& address, std::vector<int>* rules);
  // Adds the record to the sums of the group rules among `selected`.
  void AddToGroups(const TotalsRecord& record,
                   const std::vector<int>& selected);
  // Of the rules `selected` for the record, the rows of its address rules
  // (two for LIMITIN and LIMITOUT: after an inbound and after an outbound
  // session; one for the others) and the group rules it is in.
  void Split(const TotalsRecord& record, const std::vector<int>& selected,
             AddressRows* out) const;
  // The same for the rules that select the record's address.
  void RowsOf(const TotalsRecord& record, AddressRows* out);

  // For each rule; rule -1 for address rules.
  const std::vector<GroupSum>& groups() const { return groups_; }

 private:
  // Appends the rows of one address rule.
  void AppendRows(const TotalsRecord& record, int rule,
                   std::vector<UsageRow>* rows) const;

  const UsageRules& rules_;
  const ListEntries& entries_;
  // The rule of each list of groups_only_; made before the selectors.
  std::vector<int> group_index_;
  MaskSelector all_;
  MaskSelector groups_only_;
  std::vector<GroupSum> groups_;
  std::vector<int> selected_;
};

// The least time left of the rows, of the rules that can fire; the largest
// number where there is none.
inline constexpr std::int64_t kNothingLeft =
    std::numeric_limits<std::int64_t>::max();
std::int64_t LeastLeft(const UsageRules& rules, const UsageRow* rows,
                       std::size_t count);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_ROWS_H_
