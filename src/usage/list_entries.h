// The list files the rules write to, read once each, and whether the entry
// a rule would add is among their lines already: HORAX adds an entry only
// when the file holds no line exactly like it (prefix, blanks, "!" and all).
#ifndef HORAX_USAGE_LIST_ENTRIES_H_
#define HORAX_USAGE_LIST_ENTRIES_H_

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "address/address.h"
#include "platform/file_system.h"
#include "usage/usage_rules.h"

namespace horax {

struct ListFile {
  std::string name;      // as the first rule that writes to it names it
  DosError error = kOk;  // of reading it; a missing file is none
  std::string error_text;  // the system's words for it
  bool exists = false;
  std::vector<std::string> lines;  // as HORAX reads them
};

// Reads each list file of `rules`, in the order of rules.lists.
std::vector<ListFile> ReadListFiles(FileSystem& files, const UsageRules& rules);

enum class Listed : std::uint8_t { kNo, kYes, kUnknown };

class ListEntries {
 public:
  ListEntries(const UsageRules& rules, const std::vector<ListFile>& lists);

  // Whether the list of address rule `rule` holds the entry of `address`.
  Listed AddressListed(int rule, const NodeAddress& address) const;
  // Whether the list of group rule `rule` holds the group's entry.
  Listed GroupListed(int rule) const;

 private:
  struct Target {
    int list = 0;
    bool negated = false;
    std::string prefix;
    // The addresses whose entry the list holds, by AddressKey, sorted: a
    // look-up for every row of every record stays in the cache.
    std::vector<std::uint64_t> addresses;
    // Its entries may be cut to 255 characters: looked up as lines.
    bool long_entries = false;
  };
  const UsageRules& rules_;
  const std::vector<ListFile>& lists_;
  std::vector<Target> targets_;
  std::vector<int> target_of_;  // for each rule, -1 for group rules
  std::vector<std::unordered_set<std::string>> lines_;  // of each list
};

// The four fields of an address in one number.
inline std::uint64_t AddressKey(const NodeAddress& a) {
  return std::uint64_t{a.zone} << 48 | std::uint64_t{a.net} << 32 |
         std::uint64_t{a.node} << 16 | a.point;
}

}  // namespace horax

#endif  // HORAX_USAGE_LIST_ENTRIES_H_
