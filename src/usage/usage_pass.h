// The one pass of horax-usage over the copy of HORAX.DAT: it decides every
// finding about the records once (a damaged record, an address without a
// record yet, one that no rule selects, one held again, a copy that could
// not be read to the end) and hands each address shown, with its rows and
// findings, to the view that prints it: the text, the tab-separated lines
// and the page are visitors of this pass.
#ifndef HORAX_USAGE_USAGE_PASS_H_
#define HORAX_USAGE_USAGE_PASS_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "accounting/totals_record.h"
#include "platform/file_system.h"
#include "text/finding.h"
#include "usage/list_entries.h"
#include "usage/selection.h"
#include "usage/usage_node.h"
#include "usage/usage_rows.h"

namespace horax {

struct GroupMember {
  NodeAddress address;
  std::int32_t share = 0;
};

struct GroupUsage {
  GroupSum sum;  // its members are all the records its masks select
  // The largest shares first, as many as the pass is asked to keep; equal
  // shares in the order of HORAX.DAT.
  std::vector<GroupMember> members;
};

// What the pass says of one record shown, or of an address asked for that
// has none.
struct AddressFacts {
  TotalsRecord record;        // zeros without a record
  std::uint64_t number = 0;   // its record in HORAX.DAT, from 1; 0: none
  // The record holds an address of an earlier record: HORAX never reads
  // it, and it is shown only by its finding.
  bool repeated = false;
  // The rows of the address rules that select it, and the group rules it
  // is in, each in the order of HORAX.LIM.
  AddressRows rows;
  // About the address: no record yet, a damaged record, no rule selects
  // it, held again.
  std::vector<Finding> findings;
  // About single rows of address rules: a counter over its limit within a
  // day of 2^31 (the tab-separated lines tell it in their note column).
  std::vector<Finding> row_findings;
};

// What a view does with the pass, called in this order: `finding` for each
// finding about the node's files and the arguments, `groups` once with the
// group rules in the order of HORAX.LIM (where `groups_first`), `address`
// for each record shown in the order of HORAX.DAT (false to stop the
// pass), `finding` when the copy could not be read to the end, `address`
// for each address asked for that has no record, and `groups` (where not
// `groups_first`).
struct UsageVisitor {
  std::function<void(const Finding&)> finding;
  std::function<void(const std::vector<GroupUsage>&)> groups;
  std::function<bool(const AddressFacts&)> address;
  // The view needs the group sums before the first address; otherwise
  // they are summed as the addresses pass by, which costs less.
  bool groups_first = true;
};

// Walks the copy of HORAX.DAT of `node` twice through `files`: first for
// the addresses that may repeat (and, for a visitor that wants them first,
// the group sums), then for the addresses that `selection` shows (and the
// group sums). Of each group it keeps the `members_kept` addresses with
// the largest shares. Memory does not grow with the number of records.
// Returns the number of whole records read.
std::uint64_t WalkUsage(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept, const UsageVisitor& visit);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_PASS_H_
