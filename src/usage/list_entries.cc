// Reading the lists and finding entries in them.
#include "usage/list_entries.h"

#include <algorithm>

#include "address/address.h"
#include "limits/list_file.h"
#include "text/join.h"
#include "text/text_file.h"

namespace horax {
namespace {

// A missing file comes back with exists false and error kOk, so look-ups in it answer kNo and not
// kUnknown.
ListFile ReadListFile(FileSystem& files, const std::string& name) {
  ListFile list;
  list.name = name;
  ScopedFile file(files);
  DosError error = files.Open(name, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return list;
  list.exists = error == kOk;
  if (error == kOk) {
    TextReader reader(files, file.get());
    while (!reader.AtEnd()) list.lines.push_back(reader.ReadLine());
    // A failure midway keeps the lines read so far and leaves exists true, but sets the error, and
    // look-ups then answer kUnknown instead of relying on half a list.
    error = reader.error();
  }
  list.error = error;
  if (error != kOk) list.error_text = files.ErrorText(error);
  return list;
}

}  // namespace

std::vector<ListFile> ReadListFiles(FileSystem& files,
                                    const UsageRules& rules) {
  std::vector<ListFile> lists;
  for (const std::string& name : rules.lists) {
    // One result is added for each name, even for a file that fails, so that positions here match
    // those in rules.lists.
    lists.push_back(ReadListFile(files, name));
  }
  return lists;
}

// Both arguments are kept by reference and must outlive this object unchanged; the look-ups still
// read their errors and group entries.
ListEntries::ListEntries(const UsageRules& rules,
                         const std::vector<ListFile>& lists)
    : rules_(rules), lists_(lists) {
  for (const ListFile& list : lists) {
    lines_.emplace_back(list.lines.begin(), list.lines.end());
  }
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    const UsageRule& rule = rules.rules[i];
    if (rule.kind->group) {
      // The -1 keeps target_of_ in step with the rules. It is no usable index, so AddressListed
      // must not be called for a group rule.
      target_of_.push_back(-1);
      continue;
    }
    int list = rules.list_of[i];
    // Rules that write the same form of entry to the same list share one target, so its lines are
    // parsed once for all of them.
    int found = 0;
    while (found < static_cast<int>(targets_.size()) &&
           !(targets_[found].list == list &&
             targets_[found].negated == rule.target.negated &&
             targets_[found].prefix == rule.target.prefix)) {
      ++found;
    }
    if (found == static_cast<int>(targets_.size())) {
      Target target{list, rule.target.negated, rule.target.prefix, {},
                    rule.target.prefix.size() + 2 + kMaxAddressText > kMaxText};
      NodeAddress address;
      for (const std::string& line : lists[list].lines) {
        // Only lines that are entries of just this negation and prefix count, as the same address
        // under another prefix is a different entry.
        if (ParseAddressEntry(line, target.negated, target.prefix, &address)) {
          target.addresses.push_back(AddressKey(address));
        }
      }
      // The binary search in AddressListed needs this order. Repeated lines leave equal keys,
      // which do not change the answer.
      std::sort(target.addresses.begin(), target.addresses.end());
      targets_.push_back(std::move(target));
    }
    target_of_.push_back(found);
  }
}

Listed ListEntries::AddressListed(int rule, const NodeAddress& address) const {
  const Target& target = targets_[target_of_[rule]];
  // The error is tested before the empty case: a list that could not be read may have no addresses
  // here, which must not pass for kNo.
  if (lists_[target.list].error != kOk) return Listed::kUnknown;
  // An entry is cut to 255 characters: one that long is looked up whole.
  if (target.addresses.empty() && !target.long_entries) return Listed::kNo;
  if (target.long_entries) {
    // The entry is built as text and compared with whole lines, because the address cannot be
    // relied on to parse back out of one that was cut.
    std::string entry = AddressEntry(address, target.negated, target.prefix);
    return lines_[target.list].count(entry) != 0 ? Listed::kYes : Listed::kNo;
  }
  return std::binary_search(target.addresses.begin(), target.addresses.end(),
                            AddressKey(address))
             ? Listed::kYes
             : Listed::kNo;
}

Listed ListEntries::GroupListed(int rule) const {
  int list = rules_.list_of[rule];
  if (lists_[list].error != kOk) return Listed::kUnknown;
  // A group's entry is one fixed text for each rule, so an exact line look-up is enough and no
  // target is needed.
  return lines_[list].count(rules_.rules[rule].group_entry) != 0 ? Listed::kYes
                                                                 : Listed::kNo;
}

}  // namespace horax
