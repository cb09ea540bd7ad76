// The usage view of the text and the page: the pass over HORAX.DAT kept as
// plain records, one per address shown with its least time left, sorted,
// and the group rules with the addresses that make their sums.
#ifndef HORAX_USAGE_USAGE_VIEW_H_
#define HORAX_USAGE_USAGE_VIEW_H_

#include <cstdint>
#include <vector>

#include "accounting/totals_record.h"
#include "text/finding.h"
#include "usage/list_entries.h"
#include "usage/selection.h"
#include "usage/usage_node.h"
#include "usage/usage_pass.h"
#include "usage/usage_rows.h"

namespace horax {

struct AddressUsage {
  TotalsRecord record;  // zeros without a record
  // One of its rows is within a tenth of its limit, none over it.
  bool near = false;
  std::uint64_t number = 0;  // its record in HORAX.DAT, from 1; 0: none
  // Of its address rules: the groups have their own time left.
  std::int64_t least_left = kNothingLeft;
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
  // The findings about the node's files and the arguments, then those of
  // single addresses.
  std::vector<Finding> findings;
};

// The view of the node from the pass over the copy of HORAX.DAT. Of each
// group it keeps the `members_kept` addresses with the largest shares.
UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_VIEW_H_
