// HORAX.LIM read for the usage view: each limit rule the walk acts on, with
// its masks completed and the list its entries go to, read line by line as
// the walk reads it.
#ifndef HORAX_USAGE_USAGE_RULES_H_
#define HORAX_USAGE_USAGE_RULES_H_

#include <string>
#include <vector>

#include "address/mask.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "platform/file_system.h"
#include "text/finding.h"

namespace horax {

struct UsageRule {
  int line = 0;  // as an editor counts lines
  const LimitKeyword* kind = nullptr;
  RuleArgument argument;  // its masks and limit; only valid rules are kept
  ListTarget target;      // set by the LIST, !LIST and PREFIX lines above it
  MaskList masks;         // completed from the own address
  // The counter it compares after an inbound and after an outbound session
  // (a group rule: the counter it sums).
  Counter counter[2] = {Counter::kTotalTime, Counter::kTotalTime};
  // A group rule's entry, as HORAX would write it to its list.
  std::string group_entry;
};

struct UsageRules {
  bool found = false;  // HORAX.LIM could be read; a missing one is empty
  std::vector<UsageRule> rules;
  // The list files the rules write to, each once however the rules name it
  // ("FREQ.LST", "./freq.lst", a path, a link: the file it opens), in the
  // order of the first rule that writes to it, named as that rule names it.
  std::vector<std::string> lists;
  // For each rule, the index of its list in `lists`.
  std::vector<int> list_of;
  // Rules that never fire, a file that reads as one line, a file that
  // cannot be read.
  std::vector<Finding> findings;
};

// Reads HORAX.LIM through `files`, completing masks from `own`.
UsageRules ReadUsageRules(FileSystem& files, const NodeAddress& own);

}  // namespace horax

#endif  // HORAX_USAGE_USAGE_RULES_H_
