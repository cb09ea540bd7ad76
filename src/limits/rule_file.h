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

#include <string_view>

#include "address/address.h"
#include "config/outcome.h"
#include "config/run_context.h"
#include "text/str255.h"

namespace horax {

inline constexpr std::string_view kRulesFileName = "HORAX.LIM";

struct RuleLine {
  Str255 keyword;   // upper-cased
  Str255 argument;  // the rest after the keyword and its blanks
};

// Cuts the comment, trims the blanks and splits off the keyword; false for
// a line that is then empty.
bool PrepareRuleLine(Str255 line, RuleLine* rule);

// Walks HORAX.LIM for the session just ended: the first rule that needs a
// counter accounts the session; every rule over its limit adds an entry to
// the current list. A missing HORAX.LIM is an empty one.
Outcome ApplyLimitRules(RunContext& run, const NodeAddress& address,
                        SessionDirection direction);

}  // namespace horax

#endif  // HORAX_LIMITS_RULE_FILE_H_
