// horax-usage --html: what the page shows besides the view, gathered from
// the node (when the period began, the kept reports), and the page written
// whole in place of the one before.
#ifndef HORAX_USAGE_USAGE_PAGE_H_
#define HORAX_USAGE_USAGE_PAGE_H_

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/finding.h"
#include "usage/usage_view.h"

namespace horax {

struct PageResult {
  DosError error = kOk;  // of writing the page
  std::string message;   // the console line that says what became of it
  std::vector<Finding> findings;  // the view's and those of the page
};

// True when `name` opens one of the node's own files (HORAX.CTL, HORAX.LIM,
// HORAX.DAT, HORAX.STA, the log, the flag file, the lists, the node lock's
// file), however it is spelt: "./horax.dat", a path from the root or a
// link to it are HORAX.DAT.
bool IsNodeFile(FileSystem& files, const UsageNode& node,
                std::string_view name);

// Reads when the period began and the kept reports through `files`, makes
// the page and writes it to `name`, whole: into a file of its own beside
// it first, which then takes its name (a link there is replaced, never
// written through). A name of one of the node's own files is refused.
PageResult WriteUsagePage(FileSystem& files, Clock& clock,
                          const std::string& name, const UsageNode& node,
                          const ListEntries& entries, const UsageView& view,
                          const Selection& selection);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_PAGE_H_
