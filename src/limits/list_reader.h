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
#include "text/text_file.h"

namespace horax {

// How every reader of a list (the gate, horax-check) ends its lines: as the
// operator typed them, at CR LF, LF alone or CR alone. Line i that a
// TextReader with these ends reads, counted from 1, is then line i as an
// editor counts lines. horax itself, looking for an entry before it adds
// one, reads a list as its other files (LineEnds::kDos).
inline constexpr LineEnds kListLineEnds = LineEnds::kAny;

// How HORAX.LIM writes a list.
struct ListForm {
  // HORAX.LIM names the list in a LIST or !LIST line, or its rules write
  // to it (HORAX.LST before the first LIST line). A list it does not name
  // is no list of HORAX's: nothing tells how to read it.
  bool named = false;
  // The last LIST or !LIST line that names the list is a !LIST line.
  bool negated = false;
  // The prefixes in force at the rules that write to the list; the empty
  // prefix alone when no rule does.
  std::vector<std::string> prefixes;
};

// Replays the LIST, !LIST and PREFIX lines of HORAX.LIM for each of `lists`.
// A list is found by the file its name opens, not by how it is spelt:
// "FREQ.LST", "./freq.lst", a path from the root or a link to it are the
// list a !LIST FREQ.LST line names (IdentityOf). A list HORAX.LIM does not
// name, and every list when HORAX.LIM is missing, is plain without a
// prefix and not `named`. Returns the error of reading HORAX.LIM.
[[nodiscard]] DosError ReadListForms(FileSystem& files,
                                     const std::vector<std::string>& lists,
                                     std::vector<ListForm>* forms);

// What a line of a list file is to a reader of the list.
enum class ListLine {
  kEntry,    // an entry: masks that the list refuses (or, negated, allows)
  kAll,      // the line "All" that begins a negated list
  kBlank,    // an empty line, or blanks only
  kIgnored,  // anything else: no entry of this list
};

// Reads one line of a list of the form `form`: the longest of the form's
// prefixes that the line begins with, followed by a blank, begins an entry;
// in a list whose entries have no prefix, a line typed by hand without the
// leading blank (`2:5020/7001.0`, `2:5030/* !2:5030/7`) is an entry as well
// when each of its words is an address or a mask. A negated list's
// "All" (any letter case) is kAll; in a plain list it is no entry, so that a
// leftover "All" never refuses everybody. *masks gets the masks of an entry
// or the "All" line.
ListLine ClassifyListLine(std::string_view line, const ListForm& form,
                          std::string_view* masks);

// A list file as what it refuses.
struct ListFilter {
  bool negated = false;
  std::vector<MaskList> entries;  // plain: the masks of each entry
  MaskList allowed;               // negated: the whole list as one mask list
};

// Reads the list file, its lines as ClassifyListLine reads them and ended
// as kListLineEnds has it, the masks completed from
// `own`. A missing file is an empty list. With
// `ended_lines_only`, a last line without its line end (one that is being
// appended while the file is read) is not there yet. Returns the error of
// reading the file.
[[nodiscard]] DosError ReadListFilter(
    FileSystem& files, std::string_view list_file, const ListForm& form,
    const NodeAddress& own, bool ended_lines_only, ListFilter* filter);

// True when the list refuses the address: a plain list when one of its
// entries selects it, a negated list when the list does not select it. A
// negated list without a single word (a file that is just being made)
// refuses nobody.
bool ListRefuses(const ListFilter& filter, const NodeAddress& address);

}  // namespace horax

#endif  // HORAX_LIMITS_LIST_READER_H_
