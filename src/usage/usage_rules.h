// HORAX.LIM read for the usage view: each limit rule the walk acts on, with
// its masks completed and the list its entries go to, read line by line as
// the walk reads it.
#ifndef HORAX_USAGE_USAGE_RULES_H_
#define HORAX_USAGE_USAGE_RULES_H_

#include <string>
#include <string_view>
#include <vector>

#include "address/mask.h"
#include "text/finding.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "platform/file_system.h"

namespace horax {

struct UsageRule {
  int line = 0;  // as an editor counts lines
  const LimitKeyword* kind = nullptr;
  RuleArgument argument;  // its masks and limit; only valid rules are kept
  ListTarget target;      // set by the LIST, !LIST and PREFIX lines above it
  MaskList masks;         // completed from the own address
  // A group rule's entry, as HORAX would write it to its list.
  std::string group_entry;
};

struct UsageRules {
  bool found = false;  // HORAX.LIM could be read; a missing one is empty
  std::vector<UsageRule> rules;
  // The list files the rules write to, each once, in the order of the
  // first rule that writes to it, named as that rule names it.
  std::vector<std::string> lists;
  // For each rule, the index of its list in `lists`.
  std::vector<int> list_of;
  // Rules that never fire, a file that reads as one line, a file that
  // cannot be read.
  std::vector<Finding> findings;
};

// Reads HORAX.LIM through `files`, completing masks from `own`.
UsageRules ReadUsageRules(FileSystem& files, const NodeAddress& own);

// The same for the file's content.
UsageRules UsageRulesOf(std::string_view content, const NodeAddress& own);

// The key by which two names of one list file are the same: as DOS
// compares names.
std::string ListKey(std::string_view name);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_RULES_H_
