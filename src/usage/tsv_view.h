// The usage view as tab-separated lines, for scripts and the binkd hook:
// a header line, then one line per finding, per group rule, and per address
// and rule (two for LIMITIN and LIMITOUT: after an inbound and after an
// outbound session), seconds only. The columns:
//
//   kind     address, member (an address of a group rule's sum), group,
//            or note, warning, error for a finding
//   address  the address; a group's masks as HORAX.LIM writes them; the
//            file, address or argument a finding is about
//   line     the line of HORAX.LIM (of the file, for a finding)
//   keyword  LIMITIN, ..., GROUPALL
//   session  in, out, any: the next session the time left is for
//   counter  in, out, total; sum in, sum out, sum total for groups
//   value    the counter now; the group's sum for group and member lines
//   limit    the rule's limit
//   left     limit - value: a session this many seconds long leaves the
//            rule quiet, one a second longer makes it fire; below 0 the
//            next session makes it fire
//   list     the list file the rule's entry goes to
//   listed   yes: the list holds that entry already (HORAX adds it no
//            more); no; ?: the list cannot be read
//   share    member lines: what the address adds to the group's sum
//   note     where wrap-around makes left say less than it seems, and the
//            text of a finding
//
// Records are read from the copy of HORAX.DAT as they are printed, so that
// memory stays the same however many there are.
#ifndef HORAX_USAGE_TSV_VIEW_H_
#define HORAX_USAGE_TSV_VIEW_H_

#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "text/finding.h"
#include "usage/list_entries.h"
#include "usage/selection.h"
#include "usage/usage_node.h"

namespace horax {

inline constexpr std::string_view kTsvHeader =
    "kind\taddress\tline\tkeyword\tsession\tcounter\tvalue\tlimit\tleft\tlist"
    "\tlisted\tshare\tnote";

// Prints the lines; the findings printed are appended to *findings. The
// error of the first console write that failed.
[[nodiscard]] DosError PrintTsv(Console& console, FileSystem& files,
                                const UsageNode& node,
                                const ListEntries& entries,
                                const Selection& selection,
                                std::vector<Finding>* findings);

// The text with tabs, line ends and backslashes written as \t, \r, \n and
// \\, so that a field stays one field.
std::string TsvField(std::string_view text);

}  // namespace horax

#endif  // HORAX_USAGE_TSV_VIEW_H_
