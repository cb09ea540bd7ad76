// The pass kept as the view of the text and the page.
#include "usage/usage_view.h"

#include <algorithm>

#include "usage/best_kept.h"

namespace horax {
namespace {

// What the view keeps of one address the pass shows (the `index`th): the
// address, and where `rows` its address rows.
AddressUsage Keep(const UsageRules& rules, const AddressFacts& facts,
                  std::uint32_t index, bool rows, UsageView& view,
                  bool& extent_empty) {
  AddressUsage usage;
  usage.record = facts.record;
  usage.index = index;
  // The pass marks an address without a record by number 0.
  usage.has_record = facts.number != 0;
  if (rows) {
    // Runs before this address's rows are added, so row_begin[index] is where they start.
    view.row_begin.push_back(static_cast<std::uint32_t>(view.rows.size()));
  }
  RowExtent& extent = view.extent;
  std::int64_t least = kNothingLeft;
  for (const UsageRow& row : facts.rows.rows) {
    const UsageRule& rule = rules.rules[row.rule];
    if (rows) {
      view.rows.push_back({static_cast<std::uint32_t>(row.rule),
                           static_cast<std::uint32_t>(row.session),
                           static_cast<std::uint32_t>(row.listed)});
    }
    const std::int32_t limit = rule.argument.limit;
    const std::int64_t left = TimeLeft(row.value, limit);
    // A rule that never fires still widens the extent below but leaves the least time alone. An
    // address with no other rules keeps kNothingLeft and counts as neither over nor near.
    if (!NeverFires(limit)) {
      least = std::min(least, left);
      // Within a tenth, in whole numbers: of limit 3600, 360 left is near (3600 <= 3600) and 361
      // is not (3610). Without the check for a limit above 0, a counter of 0 under limit 0 would
      // pass as 0 <= 0.
      if (left >= 0 && limit > 0 && left * 10 <= limit) usage.near = true;
    }
    // The first row of the whole pass sets all four figures; starting from zeros would leave 0 as
    // the least value even where all counters are above it.
    if (extent_empty) {
      extent = {row.value, row.value, left, left};
      extent_empty = false;
    }
    extent.least_value = std::min<std::int64_t>(extent.least_value, row.value);
    extent.most_value = std::max<std::int64_t>(extent.most_value, row.value);
    extent.least_left = std::min(extent.least_left, left);
    extent.most_left = std::max(extent.most_left, left);
  }
  usage.least_left = least;
  // One row over its limit outweighs a near one, so no address is counted both ways.
  if (least < 0) usage.near = false;
  return usage;
}

// The least time left first; of equal ones the earlier in the pass: the
// records in the order of HORAX.DAT, then the addresses asked for without
// one as they were asked.
struct ByTimeLeft {
  // Indexes differ between the addresses shown, so no two compare equal and the sort need not be
  // stable.
  bool operator()(const AddressUsage& a, const AddressUsage& b) const {
    return a.least_left != b.least_left ? a.least_left < b.least_left
                                        : a.index < b.index;
  }
};

// Stable, so groups with the same time left stay in the order the pass gave them.
void SortGroups(const UsageRules& rules, std::vector<GroupUsage>& groups) {
  std::stable_sort(
      groups.begin(), groups.end(),
      [&](const GroupUsage& a, const GroupUsage& b) {
        return TimeLeft(a.sum.sum, rules.rules[a.sum.rule].argument.limit) <
               TimeLeft(b.sum.sum, rules.rules[b.sum.rule].argument.limit);
      });
}

}  // namespace

// KeptRow holds no value, so it is worked out again here: the record must be that of the row's own
// address.
UsageRow RowOf(const UsageRules& rules, const KeptRow& row,
               const TotalsRecord& record) {
  const int rule = static_cast<int>(row.rule);
  const auto session = static_cast<NextSession>(row.session);
  return {rule, AddressValue(rules.rules[rule], session, record), 0, session,
          static_cast<Listed>(row.listed)};
}

UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept, std::size_t kept) {
  UsageView view;
  // An upper bound, known before the pass: repeated records and those not selected make the number
  // shown smaller.
  const std::uint64_t most = node.totals.records() + selection.addresses.size();
  const bool all = kept >= most;
  if (all) {
    view.addresses.reserve(static_cast<std::size_t>(most));
    view.row_begin.reserve(view.addresses.capacity() + 1);
    // About two rows to an address, as nodes have them: grown only by more.
    view.rows.reserve(2 * view.addresses.capacity());
  }
  BestKept<AddressUsage, ByTimeLeft> best(all ? 0 : kept);
  // Held back during the walk so that the findings about the node's files come first.
  std::vector<Finding> of_addresses;
  bool extent_empty = true;
  UsageVisitor visit;
  visit.groups_first = false;
  visit.finding = [&](const Finding& f) { view.findings.push_back(f); };
  visit.groups = [&](const std::vector<GroupUsage>& groups) {
    view.groups = groups;
  };
  visit.address = [&](const AddressFacts& facts) {
    for (const Finding& f : facts.findings) of_addresses.push_back(f);
    // A repeated record adds its findings and nothing else; leaving before `shown` grows keeps the
    // index in step with row_begin.
    if (facts.repeated) return true;
    for (const Finding& f : facts.row_findings) of_addresses.push_back(f);
    const AddressUsage usage =
        Keep(node.rules, facts, static_cast<std::uint32_t>(view.shown), all,
             view, extent_empty);
    ++view.shown;
    if (usage.least_left != kNothingLeft) {
      if (usage.least_left < 0) {
        ++view.over;
      } else if (usage.near) {
        ++view.near;
      }
    }
    if (all) {
      view.addresses.push_back(usage);
    } else {
      best.Offer(usage);
    }
    return true;
  };
  view.records =
      WalkUsage(files, node, entries, selection, members_kept, visit);
  view.findings.insert(view.findings.end(),
                       std::make_move_iterator(of_addresses.begin()),
                       std::make_move_iterator(of_addresses.end()));
  if (all) {
    // The closing entry gives the last address its row_begin[index + 1]. The sort moves the
    // addresses alone, which still find their rows by index.
    view.row_begin.push_back(static_cast<std::uint32_t>(view.rows.size()));
    std::sort(view.addresses.begin(), view.addresses.end(), ByTimeLeft());
  } else {
    // row_begin stays empty here, so RowsBegin and RowsEnd must not be called on such a view.
    view.addresses = best.Take();
  }
  SortGroups(node.rules, view.groups);
  return view;
}

}  // namespace horax
