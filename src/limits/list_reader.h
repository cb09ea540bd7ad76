// Reading list files back, for a mailer that refuses at login the
// addresses over their limits: how the rules of HORAX.LIM write each list
// (negated or plain, the prefixes of its entries), and whether a list
// refuses an address.
#ifndef HORAX_LIMITS_LIST_READER_H_
#define HORAX_LIMITS_LIST_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "address/address.h"
#include "address/mask.h"
#include "platform/file_system.h"

namespace horax {

// How HORAX.LIM writes a list.
struct ListForm {
  // The last LIST or !LIST line that names the list is a !LIST line.
  bool negated = false;
  // The prefixes in force at the rules that write to the list; the empty
  // prefix alone when no rule does.
  std::vector<std::string> prefixes;
};

// Replays the LIST, !LIST and PREFIX lines of HORAX.LIM for each of `lists`,
// names compared as DOS compares them. A list HORAX.LIM does not name, and
// every list when HORAX.LIM is missing, is plain without a prefix. Returns
// the error of reading HORAX.LIM.
[[nodiscard]] DosError ReadListForms(FileSystem& files,
                                     const std::vector<std::string>& lists,
                                     std::vector<ListForm>* forms);

// A list file as what it refuses.
struct ListFilter {
  bool negated = false;
  std::vector<MaskList> entries;  // plain: the masks of each entry
  MaskList allowed;               // negated: the whole list as one mask list
};

// Reads the list file: an entry is one of the form's prefixes (the longest
// that fits), a blank, and its masks, completed from `own`; a negated list
// also holds the line "All". Other lines are no entries. A missing file is
// an empty list. Returns the error of reading the file.
[[nodiscard]] DosError ReadListFilter(FileSystem& files,
                                      std::string_view list_file,
                                      const ListForm& form,
                                      const NodeAddress& own,
                                      ListFilter* filter);

// True when the list refuses the address: a plain list when one of its
// entries selects it, a negated list when the list does not select it. A
// negated list without a single word (a file that is just being made)
// refuses nobody.
bool ListRefuses(const ListFilter& filter, const NodeAddress& address);

}  // namespace horax

#endif  // HORAX_LIMITS_LIST_READER_H_
