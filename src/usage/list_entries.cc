// Reading the lists and finding entries in them.
#include "usage/list_entries.h"

#include "limits/list_file.h"
#include "address/address.h"
#include "text/join.h"
#include "text/text_file.h"

namespace horax {
namespace {

ListFile ReadListFile(FileSystem& files, const std::string& name) {
  ListFile list;
  list.name = name;
  ScopedFile file(files);
  DosError error = files.Open(name, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) return list;
  list.error = error;
  if (error != kOk) return list;
  list.exists = true;
  TextReader reader(files, file.get());
  while (!reader.AtEnd()) list.lines.push_back(reader.ReadLine());
  list.error = reader.error();
  return list;
}

// The address of an entry line that the target would write, if the line is
// one: the prefix, the blank (and "!"), and an address as FormatAddress
// writes it.
bool EntryAddress(std::string_view line, std::string_view lead,
                  NodeAddress* address) {
  if (!line.starts_with(lead)) return false;
  std::string_view text = line.substr(lead.size());
  return ParseStrictAddress(text, address) && FormatAddress(*address) == text;
}

}  // namespace

std::vector<ListFile> ReadListFiles(FileSystem& files,
                                    const UsageRules& rules) {
  std::vector<ListFile> lists;
  for (const std::string& name : rules.lists) {
    lists.push_back(ReadListFile(files, name));
  }
  return lists;
}

ListEntries::ListEntries(const UsageRules& rules,
                         const std::vector<ListFile>& lists)
    : rules_(rules), lists_(lists) {
  for (const ListFile& list : lists) {
    lines_.emplace_back(list.lines.begin(), list.lines.end());
  }
  for (std::size_t i = 0; i < rules.rules.size(); ++i) {
    const UsageRule& rule = rules.rules[i];
    if (rule.kind->group) {
      target_of_.push_back(-1);
      continue;
    }
    int list = rules.list_of[i];
    int found = 0;
    while (found < static_cast<int>(targets_.size()) &&
           !(targets_[found].list == list &&
             targets_[found].negated == rule.target.negated &&
             targets_[found].prefix == rule.target.prefix)) {
      ++found;
    }
    if (found == static_cast<int>(targets_.size())) {
      Target target{list, rule.target.negated, rule.target.prefix, {}};
      std::string lead = target.prefix + (target.negated ? " !" : " ");
      NodeAddress address;
      for (const std::string& line : lists[list].lines) {
        if (EntryAddress(line, lead, &address)) {
          target.addresses.insert(AddressKey(address));
        }
      }
      targets_.push_back(std::move(target));
    }
    target_of_.push_back(found);
  }
}

Listed ListEntries::AddressListed(int rule, const NodeAddress& address) const {
  const Target& target = targets_[target_of_[rule]];
  if (lists_[target.list].error != kOk) return Listed::kUnknown;
  // An entry is cut to 255 characters: one that long is looked up whole.
  if (target.prefix.size() + 2 + kMaxAddressText > kMaxText) {
    std::string entry = AddressEntry(address, target.negated, target.prefix);
    return lines_[target.list].count(entry) != 0 ? Listed::kYes : Listed::kNo;
  }
  return target.addresses.count(AddressKey(address)) != 0 ? Listed::kYes
                                                          : Listed::kNo;
}

Listed ListEntries::GroupListed(int rule) const {
  int list = rules_.list_of[rule];
  if (lists_[list].error != kOk) return Listed::kUnknown;
  return lines_[list].count(rules_.rules[rule].group_entry) != 0 ? Listed::kYes
                                                                 : Listed::kNo;
}

}  // namespace horax
