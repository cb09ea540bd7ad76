// The pass kept as the view of the text and the page.
#include "usage/usage_view.h"

#include <algorithm>

namespace horax {
namespace {

// What the view keeps of one address the pass shows: the address and its
// address rows.
void Keep(const UsageRules& rules, const AddressFacts& facts, UsageView& view,
          bool& extent_empty) {
  AddressUsage usage;
  usage.record = facts.record;
  usage.index = static_cast<std::uint32_t>(view.addresses.size());
  usage.has_record = facts.number != 0;
  view.row_begin.push_back(static_cast<std::uint32_t>(view.rows.size()));
  RowExtent& extent = view.extent;
  std::int64_t least = kNothingLeft;
  for (const UsageRow& row : facts.rows.rows) {
    const UsageRule& rule = rules.rules[row.rule];
    view.rows.push_back({static_cast<std::uint32_t>(row.rule),
                         static_cast<std::uint32_t>(row.session),
                         static_cast<std::uint32_t>(row.listed)});
    const std::int32_t limit = rule.argument.limit;
    const std::int64_t left = TimeLeft(row.value, limit);
    if (!NeverFires(limit)) {
      least = std::min(least, left);
      if (left >= 0 && limit > 0 && left * 10 <= limit) usage.near = true;
    }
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
  if (least < 0) usage.near = false;
  view.addresses.push_back(usage);
}

// The least time left first; of equal ones the earlier in the pass: the
// records in the order of HORAX.DAT, then the addresses asked for without
// one as they were asked. Only the first `sorted` are put in order.
void SortByTimeLeft(std::vector<AddressUsage>& addresses, std::size_t sorted) {
  auto before = [](const AddressUsage& a, const AddressUsage& b) {
    return a.least_left != b.least_left ? a.least_left < b.least_left
                                        : a.index < b.index;
  };
  if (sorted >= addresses.size()) {
    std::sort(addresses.begin(), addresses.end(), before);
  } else {
    std::partial_sort(addresses.begin(), addresses.begin() + sorted,
                      addresses.end(), before);
  }
}

void SortGroups(const UsageRules& rules, std::vector<GroupUsage>& groups) {
  std::stable_sort(
      groups.begin(), groups.end(),
      [&](const GroupUsage& a, const GroupUsage& b) {
        return TimeLeft(a.sum.sum, rules.rules[a.sum.rule].argument.limit) <
               TimeLeft(b.sum.sum, rules.rules[b.sum.rule].argument.limit);
      });
}

}  // namespace

UsageRow RowOf(const UsageRules& rules, const KeptRow& row,
               const TotalsRecord& record) {
  const int rule = static_cast<int>(row.rule);
  const auto session = static_cast<NextSession>(row.session);
  return {rule, AddressValue(rules.rules[rule], session, record), 0, session,
          static_cast<Listed>(row.listed)};
}

UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept, std::size_t sorted) {
  UsageView view;
  view.addresses.reserve(static_cast<std::size_t>(node.totals.records()) +
                         selection.addresses.size());
  view.row_begin.reserve(view.addresses.capacity() + 1);
  // About two rows to an address, as nodes have them: grown only by more.
  view.rows.reserve(2 * view.addresses.capacity());
  std::vector<Finding> of_addresses;
  bool extent_empty = true;
  UsageVisitor visit;
  visit.groups_first = false;
  visit.finding = [&](const Finding& f) { view.findings.push_back(f); };
  visit.groups = [&](const std::vector<GroupUsage>& groups) {
    view.groups = groups;
  };
  visit.address = [&](const AddressFacts& facts) {
    of_addresses.insert(of_addresses.end(), facts.findings.begin(),
                        facts.findings.end());
    if (facts.repeated) return true;
    of_addresses.insert(of_addresses.end(), facts.row_findings.begin(),
                        facts.row_findings.end());
    Keep(node.rules, facts, view, extent_empty);
    return true;
  };
  view.records = WalkUsage(files, node, entries, selection, members_kept, visit);
  view.row_begin.push_back(static_cast<std::uint32_t>(view.rows.size()));
  view.findings.insert(view.findings.end(),
                       std::make_move_iterator(of_addresses.begin()),
                       std::make_move_iterator(of_addresses.end()));
  SortByTimeLeft(view.addresses, sorted);
  SortGroups(node.rules, view.groups);
  return view;
}

}  // namespace horax
