// What horax-usage reads of the node directory while it holds the node
// lock: the settings, the rules, the lists they write to, and a copy of
// HORAX.DAT. Everything after works on these and on the copy alone.
#ifndef HORAX_USAGE_USAGE_NODE_H_
#define HORAX_USAGE_USAGE_NODE_H_

#include <vector>

#include "text/finding.h"
#include "config/control_file.h"
#include "platform/file_system.h"
#include "usage/list_entries.h"
#include "usage/totals_snapshot.h"
#include "usage/usage_rules.h"

namespace horax {

struct UsageNode {
  Settings settings;
  UsageRules rules;
  std::vector<ListFile> lists;  // in the order of rules.lists
  TotalsSnapshot totals;
  // What in these files the view cannot show as HORAX reads it, or shows
  // otherwise than it seems: HORAX.CTL, HORAX.LIM, the lists, HORAX.DAT.
  std::vector<Finding> findings;
};

// Reads the node through `files`, HORAX.DAT into a temporary file with
// `totals_to_temporary_file`, into memory otherwise. Call it holding the
// node lock; it takes no lock itself.
UsageNode ReadUsageNode(FileSystem& files, bool totals_to_temporary_file);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_NODE_H_
