// The pass kept as the view of the text and the page.
#include "usage/usage_view.h"

#include <algorithm>

namespace horax {
namespace {

// What the view keeps of one address the pass shows.
AddressUsage UsageOf(const UsageRules& rules, const AddressFacts& facts,
                     RowExtent& extent, bool& extent_empty) {
  AddressUsage usage;
  usage.record = facts.record;
  usage.number = facts.number;
  std::int64_t least = kNothingLeft;
  for (const UsageRow& row : facts.rows) {
    const UsageRule& rule = rules.rules[row.rule];
    if (rule.kind->group) continue;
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
  return usage;
}

// The least time left first; of equal ones the earlier record, then the
// addresses asked for without a record as they were asked. They stand in
// that order before: the records first, each part is sorted on its own
// and the two merged, which keeps the records ahead of the others among
// equals.
void SortByTimeLeft(std::vector<AddressUsage>& addresses) {
  auto by_left = [](const AddressUsage& a, const AddressUsage& b) {
    return a.least_left < b.least_left;
  };
  auto asked =
      std::find_if(addresses.begin(), addresses.end(),
                   [](const AddressUsage& a) { return a.number == 0; });
  std::sort(addresses.begin(), asked,
            [](const AddressUsage& a, const AddressUsage& b) {
              return a.least_left != b.least_left ? a.least_left < b.least_left
                                                  : a.number < b.number;
            });
  std::stable_sort(asked, addresses.end(), by_left);
  std::inplace_merge(addresses.begin(), asked, addresses.end(), by_left);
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

UsageView MakeUsageView(FileSystem& files, const UsageNode& node,
                        const ListEntries& entries, const Selection& selection,
                        std::size_t members_kept) {
  UsageView view;
  view.addresses.reserve(static_cast<std::size_t>(node.totals.records()) +
                         selection.addresses.size());
  std::vector<Finding> of_addresses;
  bool extent_empty = true;
  UsageVisitor visit;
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
    view.addresses.push_back(
        UsageOf(node.rules, facts, view.extent, extent_empty));
    return true;
  };
  view.records = WalkUsage(files, node, entries, selection, members_kept, visit);
  view.findings.insert(view.findings.end(),
                       std::make_move_iterator(of_addresses.begin()),
                       std::make_move_iterator(of_addresses.end()));
  SortByTimeLeft(view.addresses);
  SortGroups(node.rules, view.groups);
  return view;
}

}  // namespace horax
