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
#include <vector>

#include "accounting/totals_record.h"
#include "config/control_file.h"
#include "history/session.h"
#include "limits/list_file.h"
#include "runtime/outcome.h"
#include "runtime/run_context.h"

namespace horax {

inline constexpr std::string_view kRulesFileName = "HORAX.LIM";
// The failure reports of a HORAX.LIM that is there but cannot be read.
inline constexpr std::string_view kRulesOpenError = "Error opening HORAX.LIM";
inline constexpr std::string_view kRulesReadError = "Error reading HORAX.LIM";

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

// What a line of HORAX.LIM is to a walk over the rules.
enum class RuleLineKind {
  kList,    // LIST or !LIST: where the entries of the rules below go
  kPrefix,  // PREFIX: the prefix of the entries of the rules below
  kLimit,   // a limit rule
  kOther,   // any other word: passed over
};

struct RuleStep {
  RuleLineKind kind = RuleLineKind::kOther;
  const LimitKeyword* limit = nullptr;  // for a limit rule
};

// The one reading of HORAX.LIM's state lines, for every reader of the
// rules: feeds a prepared line to `target`, which starts as ListTarget()
// (HORAX.LST, plain, no prefix) and holds, after each line, where the
// entries of a rule on the next line go. A LIST line sets a plain list, a
// !LIST line a negated one, a PREFIX line the prefix. Returns what the line
// is.
RuleStep FollowRuleLine(const RuleLine& rule, ListTarget& target);

// A rule fires, and its entry is due, when its counter (or its group's
// sum) is greater than its limit.
inline bool Fires(std::int32_t value, std::int32_t limit) {
  return value > limit;
}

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

// What the walk did with one limit rule it reached, for a dry run that
// shows it; normal runs keep no trace.
struct RuleTrace {
  int line = 0;  // the line of HORAX.LIM, counted as HORAX reads them
  std::string keyword;
  RuleArgument argument;
  ListTarget target;                      // where its entry goes
  Counter counter = Counter::kTotalTime;  // the counter it compares
  bool selected = false;   // its masks select the session's address; a
                           // group rule compares its sum whatever they select
  bool accounted = false;  // it added the session to HORAX.DAT
  std::int32_t value = 0;  // the counter it compared, or the group's sum
  bool fired = false;      // the value is over the limit: an entry is due
};

// Walks HORAX.LIM for the session just ended: the first rule that needs a
// counter accounts the session; every rule over its limit adds an entry to
// the current list. A missing HORAX.LIM is an empty one; one that is there
// but cannot be opened or read to its end ends the run with exit code 1
// (kRulesOpenError, kRulesReadError), so that a session never goes
// unaccounted without a word. With `trace`, one RuleTrace per limit rule
// reached is appended to it.
Outcome ApplyLimitRules(RunContext& run, const Settings& settings,
                        const Session& session,
                        std::vector<RuleTrace>* trace = nullptr);

}  // namespace horax

#endif  // HORAX_LIMITS_RULE_FILE_H_
