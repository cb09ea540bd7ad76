// HORAX.LIM as HORAX reads it: every rule and state line with its masks
// completed, its limit, its list and its part in accounting, the list files
// the rules write to, and what in the file does otherwise than it says.
#ifndef HORAX_CHECK_RULES_CHECK_H_
#define HORAX_CHECK_RULES_CHECK_H_

#include <string>
#include <vector>

#include "text/finding.h"
#include "check/name_probe.h"
#include "config/control_file.h"
#include "limits/list_file.h"
#include "limits/rule_file.h"
#include "platform/file_system.h"

namespace horax {

// How a limit rule takes part in accounting the session in HORAX.DAT.
enum class Accounting {
  kNever,     // a rule above accounts every session, or it cannot select
  kSelected,  // sessions of the addresses it selects, unless a rule above
              // accounted them
  kEvery,     // every session
  kRest,      // every session that no rule above accounted
};

struct RuleRow {
  int line = 0;
  std::string keyword;                 // upper-cased, as the walk compares it
  std::string argument;                // the rest of the line as HORAX reads it
  const LimitKeyword* kind = nullptr;  // a limit rule's keyword
  bool known = false;                  // a keyword the walk acts on
  // Limit rules only:
  RuleArgument limit;
  std::vector<std::string> masks;  // completed; "!" in front of exclusions
  ListTarget target;
  Accounting accounting = Accounting::kNever;
};

// A list file that HORAX.LIM names or writes to.
struct ListUse {
  std::string name;      // as the first line naming it writes it
  bool negated = false;  // the last line naming it is !LIST
  int named_at = 0;      // the first LIST or !LIST line; 0: never named
  int rules = 0;         // limit rules that write to it
  int first_rule = 0;    // the line of the first of them
  NameState state = NameState::kMissing;
  bool all_first = false;  // its first line is "All"
  int entries = 0;         // its entries, as horax-gate reads them
};

struct RulesCheck {
  bool found = false;  // HORAX.LIM could be read
  std::vector<RuleRow> rows;
  std::vector<ListUse> lists;
  std::vector<Finding> findings;  // HORAX.LIM's in the order of its lines,
                                  // then those of list files
};

// Reads HORAX.LIM through `files`, completing masks from the own address of
// `settings`.
RulesCheck CheckRulesFile(FileSystem& files, const Settings& settings);

}  // namespace horax

#endif  // HORAX_CHECK_RULES_CHECK_H_
