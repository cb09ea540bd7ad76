// The usage view: for every address, every limit rule that selects it with
// the counter the rule compares, its limit and the time left; for every
// group rule its sum and the addresses that make it. Plain records, made
// from what ReadUsageNode read; the renderers print them.
#ifndef HORAX_USAGE_USAGE_VIEW_H_
#define HORAX_USAGE_USAGE_VIEW_H_

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "accounting/totals_record.h"
#include "address/mask.h"
#include "text/finding.h"
#include "usage/list_entries.h"
#include "usage/rule_matcher.h"
#include "usage/time_left.h"
#include "usage/usage_node.h"

namespace horax {

// The addresses asked for: all of HORAX.DAT, or the addresses named (shown
// even without a record) and the records that the other arguments, read as
// the masks of a rule, select.
struct Selection {
  bool everything = true;
  std::vector<NodeAddress> addresses;
  MaskList masks;
};

// Reads the arguments: a complete address is an address, anything else a
// mask, completed from `own`.
Selection SelectionOf(const std::vector<std::string>& args,
                      const NodeAddress& own);

// True when the selection shows the record of `address`.
bool Shows(const Selection& selection, const NodeAddress& address);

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

// Makes the rows of the rules that select an address. Fed every record
// first, for the group sums, when rows of group rules are asked for.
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
  // Sets *rows to the rows of the rules `selected` for the record: two for
  // LIMITIN and LIMITOUT (after an inbound and after an outbound session),
  // one for the others.
  void Rows(const TotalsRecord& record, const std::vector<int>& selected,
            std::vector<UsageRow>* rows) const;
  // Appends the rows of one address rule.
  void AddressRows(const TotalsRecord& record, int rule,
                   std::vector<UsageRow>* rows) const;
  // The rows of the address rules that select the record's address, and
  // the group rules it is in.
  void RowsOf(const TotalsRecord& record, horax::AddressRows* out);

  // For each rule; rule -1 for address rules.
  const std::vector<GroupSum>& groups() const { return groups_; }

 private:
  const UsageRules& rules_;
  const ListEntries& entries_;
  // The rule of each list of groups_only_; made before the matchers.
  std::vector<int> group_index_;
  RuleMatcher all_;
  RuleMatcher groups_only_;
  std::vector<GroupSum> groups_;
  std::vector<int> selected_;
};

// The least time left of the rows, of the rules that can fire; the largest
// number where there is none.
inline constexpr std::int64_t kNothingLeft =
    std::numeric_limits<std::int64_t>::max();
std::int64_t LeastLeft(const UsageRules& rules, const UsageRow* rows,
                       std::size_t count);

struct AddressUsage {
  TotalsRecord record;  // zeros without a record
  // One of its rows is within a tenth of its limit, none over it.
  bool near = false;
  std::uint64_t number = 0;  // its record in HORAX.DAT, from 1; 0: none
  // Of its address rules: the groups have their own time left.
  std::int64_t least_left = kNothingLeft;
};

struct GroupMember {
  NodeAddress address;
  std::int32_t share = 0;
};

struct GroupUsage {
  GroupSum sum;  // its members are all the records its masks select
  // The largest shares first, as many as the view keeps; equal shares in
  // the order of HORAX.DAT.
  std::vector<GroupMember> members;
};

// The widest figures of the rows, for printing them in columns.
struct RowExtent {
  std::int64_t least_value = 0;
  std::int64_t most_value = 0;
  std::int64_t least_left = 0;
  std::int64_t most_left = 0;
};

// The view keeps one plain record per address and what it takes to sort
// them; the rows of an address are made again from its record when it is
// printed (RowMaker::RowsOf), which costs less than keeping them all.
struct UsageView {
  std::uint64_t records = 0;  // whole records of HORAX.DAT
  // The least time left first; of equal ones the earlier record, then the
  // addresses asked for that have no record.
  std::vector<AddressUsage> addresses;
  RowExtent extent;
  std::vector<GroupUsage> groups;  // the least time left first
  // The node's findings, then those of single addresses.
  std::vector<Finding> findings;
};

// The view of the node; reads the copy of HORAX.DAT through `files`. Of
// each group it keeps the `members_kept` addresses with the largest shares.
UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept);

// What an address's record shows that the rules compare otherwise than it
// seems: counters below 0, a total that is not in plus out.
void RecordFindings(const TotalsRecord& record, std::vector<Finding>* out);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_VIEW_H_
