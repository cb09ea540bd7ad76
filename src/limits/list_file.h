// Address list files and the flag file. A list file is a DOS text file of
// entries, one a line: "<prefix> <address>" or "<prefix> !<address>" in a
// negated list, which begins with the line "All"; a group entry is
// "<prefix> " and then " <mask>" for every mask, each "!" toggled in a
// negated list. The flag file tells other software that a list changed.
#ifndef HORAX_LIMITS_LIST_FILE_H_
#define HORAX_LIMITS_LIST_FILE_H_

#include <string>
#include <string_view>

#include "address/address.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr std::string_view kDefaultListFile = "HORAX.LST";
inline constexpr std::string_view kFlagText = "HORAX address list changed";
// The failure reports of a list file, followed by its name.
inline constexpr std::string_view kListOpenError = "Error opening ";
inline constexpr std::string_view kListWriteError = "Error writing ";
inline constexpr std::string_view kListReadError = "Error reading ";
// The first line of a negated list, with its line end.
inline constexpr std::string_view kNegatedListStart = "All\r\n";

// Where the entries of a rule go: set by the LIST, !LIST and PREFIX lines
// above it.
struct ListTarget {
  std::string list_file = std::string(kDefaultListFile);
  bool negated = false;
  std::string prefix;
};

// How CreateNegatedList treats a failure: ignored, or the immediate check.
enum class FailureHandling { kIgnore, kImmediateCheck };

// With `negated` set, puts a "!" in front of the word or takes its first
// "!" away.
void ToggleNegation(std::string& word, bool negated);

std::string AddressEntry(const NodeAddress& address, bool negated,
                         std::string_view prefix);
// Reads back a line AddressEntry wrote: true, with the address, when `line`
// is exactly the entry AddressEntry(address, negated, prefix) of some
// address.
bool ParseAddressEntry(std::string_view line, bool negated,
                       std::string_view prefix, NodeAddress* address);
std::string GroupEntry(std::string_view mask_list, bool negated,
                       std::string_view prefix);

// Appends the entry to the target's list file unless the file holds that
// exact line; creates a missing file first (a negated list as
// CreateNegatedList makes it). When it appends, raises the flag file
// `flag_file` (none when empty; created whole) and logs the addition. Ends
// the run with exit code 1 when the list file cannot be created, opened or
// written.
Outcome AddAddressToList(RunContext& run, const NodeAddress& address,
                         const ListTarget& target, std::string_view flag_file);
Outcome AddGroupToList(RunContext& run, std::string_view mask_list,
                       const ListTarget& target, std::string_view flag_file);

// Makes a negated list that is missing hold the line "All", whole or not at
// all (written beside it, flushed and renamed); an empty one is made anew
// and logged; one with lines is left alone. Probes the file first. No flag
// file.
Outcome CreateNegatedList(RunContext& run, std::string_view list_file,
                          FailureHandling handling);

}  // namespace horax

#endif  // HORAX_LIMITS_LIST_FILE_H_
