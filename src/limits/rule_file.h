// HORAX.LIM, the limit rules, walked once per normal run:
//
//   LIST HORAX.LST          entries below go to this plain list
//   !LIST NEG.LST           ... to this negated list (created with "All")
//   PREFIX text             entries below begin with this text
//   LIMITIN masks limit     the session's own direction, address rule
//   LIMITOUT masks limit    the same as LIMITIN
//   LIMITALL masks limit    TotalTime of the address
//   GROUPIN masks limit     sum of TimeIn over the group
//   GROUPOUT masks limit    sum of TimeOut over the group
//   GROUPALL masks limit    sum of TotalTime over the group
//
// ";" starts a comment; keywords in any letter case; limits in seconds.
#ifndef HORAX_LIMITS_RULE_FILE_H_
#define HORAX_LIMITS_RULE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "accounting/totals_record.h"
#include "config/control_file.h"
#include "history/session.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr std::string_view kRulesFileName = "HORAX.LIM";

struct RuleLine {
  std::string keyword;   // upper-cased
  std::string argument;  // the rest after the keyword and its blanks
};

// Cuts the comment, trims the blanks and splits off the keyword; false for
// a line that is then empty.
bool PrepareRuleLine(std::string line, RuleLine* rule);

// Which counter a limit rule compares with its limit.
enum class RuleCounter {
  kTimeIn,
  kTimeOut,
  kTotalTime,
  kSessionDirection,  // TimeIn after an inbound session, TimeOut otherwise
};

// A keyword that sets a limit: an address rule (LIMIT...) compares a
// counter of the session's address, a group rule (GROUP...) the sum of a
// counter over every address of the group.
struct LimitKeyword {
  std::string_view keyword;
  bool group;
  RuleCounter counter;
};

// The limit keyword `keyword` names (upper-cased); null for any other word.
const LimitKeyword* FindLimitKeyword(std::string_view keyword);

// The counter of a record that `counter` means after a session in
// `direction`.
Counter CounterFor(RuleCounter counter, SessionDirection direction);

// A limit rule's argument: the masks, then the limit as the last word.
struct RuleArgument {
  std::string mask_list;
  std::string limit_word;
  std::int32_t limit = 0;
  bool valid = false;  // the limit word is a number
};
RuleArgument SplitRuleArgument(const std::string& argument);

// Walks HORAX.LIM for the session just ended: the first rule that needs a
// counter accounts the session; every rule over its limit adds an entry to
// the current list. A missing HORAX.LIM is an empty one.
Outcome ApplyLimitRules(RunContext& run, const Settings& settings,
                        const Session& session);

}  // namespace horax

#endif  // HORAX_LIMITS_RULE_FILE_H_
