// The usage view of the text and the page: the pass over HORAX.DAT kept as
// plain records, one per address shown (for the page, per address it
// draws) with its least time left, sorted, and the group rules with the
// addresses that make their sums.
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
  // Where the pass showed it: its rows are UsageView::rows from
  // row_begin[index] to row_begin[index + 1].
  std::uint32_t index = 0;
  bool has_record = false;  // an address asked for may have none
  // One of its rows is within a tenth of its limit, none over it.
  bool near = false;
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

// A row of an address rule as the view keeps it: its value is the
// address's counter (AddressValue).
struct KeptRow {
  std::uint32_t rule : 28;
  std::uint32_t session : 2;  // NextSession
  std::uint32_t listed : 2;   // Listed
};

// The row in full for the address's record.
UsageRow RowOf(const UsageRules& rules, const KeptRow& row,
               const TotalsRecord& record);

// The view keeps one plain record per address, what it takes to sort them,
// and the rows of their address rules.
struct UsageView {
  std::uint64_t records = 0;  // whole records of HORAX.DAT
  // The addresses the pass showed, and of them those over a limit and
  // those near one (AddressUsage::near), kept or not.
  std::uint64_t shown = 0;
  std::uint64_t over = 0;
  std::uint64_t near = 0;
  // The least time left first; of equal ones the earlier record, then the
  // addresses asked for that have no record.
  std::vector<AddressUsage> addresses;
  // The rows of the address rules of every address, in the pass's order;
  // none where the view keeps only some of the addresses.
  std::vector<KeptRow> rows;
  std::vector<std::uint32_t> row_begin;  // by AddressUsage::index, and the end
  RowExtent extent;
  std::vector<GroupUsage> groups;  // the least time left first
  // The findings about the node's files and the arguments, then those of
  // single addresses.
  std::vector<Finding> findings;
};

// The rows of an address's address rules.
inline const KeptRow* RowsBegin(const UsageView& view,
                                const AddressUsage& address) {
  return view.rows.data() + view.row_begin[address.index];
}
inline const KeptRow* RowsEnd(const UsageView& view,
                              const AddressUsage& address) {
  return view.rows.data() + view.row_begin[address.index + 1];
}

// The view of the node from the pass over the copy of HORAX.DAT. Of each
// group it keeps the `members_kept` addresses with the largest shares. Of
// the addresses it keeps the `kept` with the least time left (all of them
// by default), and their rows only where it keeps all: memory then does
// not grow with the records.
UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept,
                        std::size_t kept = std::size_t(-1));

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_VIEW_H_
