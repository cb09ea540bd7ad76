// The limit rules walk.
#include "limits/rule_file.h"

#include "accounting/group_totals.h"
#include "accounting/totals_file.h"
#include "address/mask.h"
#include "limits/list_file.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

constexpr LimitKeyword kLimitKeywords[] = {
    {"LIMITIN", false, RuleCounter::kSessionDirection},
    {"LIMITOUT", false, RuleCounter::kSessionDirection},
    {"LIMITALL", false, RuleCounter::kTotalTime},
    {"GROUPIN", true, RuleCounter::kTimeIn},
    {"GROUPOUT", true, RuleCounter::kTimeOut},
    {"GROUPALL", true, RuleCounter::kTotalTime},
};

// What one walk carries from rule to rule.
struct Walk {
  const Settings& settings;
  const Session& session;
  std::string address_text;  // the session's address as FormatAddress has it
  ListTarget target;         // set by the state lines above the rule
  SessionTotals totals;
};

// The walk is compiled twice: with a trace for dry runs, and without one
// for normal runs, which then pay nothing for it. A traced rule notes what
// it does in `trace`.

template <bool kTraced>
Outcome GroupRule(RunContext& run, Walk& walk, const RuleLine& rule,
                  const LimitKeyword& kind, RuleTrace* trace) {
  if constexpr (kTraced) {
    trace->argument = SplitRuleArgument(rule.argument);
    trace->counter = CounterFor(kind.counter, walk.session.direction);
    trace->selected = true;
    trace->accounted = !walk.totals.added;
  }
  // The session is accounted first, so that the sum includes it, whatever
  // the limit turns out to be.
  std::int32_t unused = 0;
  if (Outcome o = AccountSession(run, walk.session, Counter::kTotalTime,
                                 &walk.totals, &unused);
      o.ends()) {
    if constexpr (kTraced) trace->accounted = false;
    return o;
  }
  RuleArgument arg = SplitRuleArgument(rule.argument);
  if (!arg.valid) {
    run.log.Line(
        {"Error reading group limit: ", arg.mask_list, arg.limit_word});
    return Outcome::Continue();
  }
  run.log.Line({"Group limit for ", arg.mask_list, " is ", Decimal(arg.limit),
                " seconds."});
  std::int32_t sum = 0;
  if (Outcome o = SumGroupTotals(
          run, arg.mask_list, walk.settings.own_address,
          CounterFor(kind.counter, walk.session.direction), &sum);
      o.ends()) {
    return o;
  }
  if constexpr (kTraced) {
    trace->value = sum;
    trace->fired = sum > arg.limit;
  }
  if (sum <= arg.limit) return Outcome::Continue();
  return AddGroupToList(run, arg.mask_list, walk.target,
                        walk.settings.flag_file);
}

template <bool kTraced>
Outcome AddressRule(RunContext& run, Walk& walk, const RuleLine& rule,
                    const LimitKeyword& kind, RuleTrace* trace) {
  RuleArgument arg = SplitRuleArgument(rule.argument);
  if constexpr (kTraced) {
    trace->argument = arg;
    trace->counter = CounterFor(kind.counter, walk.session.direction);
  }
  if (!arg.valid) {
    run.log.Line({"Invalid line in HORAX.LIM: ", rule.keyword, " ",
                  arg.mask_list, " ", arg.limit_word});
    return Outcome::Continue();
  }
  run.log.Line(
      {"Limit for ", arg.mask_list, " is ", Decimal(arg.limit), " seconds."});
  if (!MatchMaskList(arg.mask_list, walk.address_text,
                     walk.settings.own_address, run.detail_log())) {
    return Outcome::Continue();
  }
  if constexpr (kTraced) {
    trace->selected = true;
    trace->accounted = !walk.totals.added;
  }
  std::int32_t counter = 0;
  if (Outcome o = AccountSession(
          run, walk.session, CounterFor(kind.counter, walk.session.direction),
          &walk.totals, &counter);
      o.ends()) {
    if constexpr (kTraced) trace->accounted = false;
    return o;
  }
  if constexpr (kTraced) {
    trace->value = counter;
    trace->fired = counter > arg.limit;
  }
  if (counter <= arg.limit) return Outcome::Continue();
  return AddAddressToList(run, walk.session.address, walk.target,
                          walk.settings.flag_file);
}

template <bool kTraced>
Outcome WalkRules(RunContext& run, const Settings& settings,
                  const Session& session, std::vector<RuleTrace>* trace) {
  ScopedFile file(run.files);
  // Errors ignored: a rules file that cannot be opened reads as an empty one.
  if (run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out()) != kOk) {
    return Outcome::Continue();
  }
  Walk walk{settings, session, FormatAddress(session.address), ListTarget(),
            SessionTotals()};
  TextReader reader(run.files, file.get());
  RuleLine rule;
  [[maybe_unused]] int line = 0;
  while (!reader.AtEnd()) {
    if constexpr (kTraced) ++line;
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    const std::string& k = rule.keyword;
    Outcome o = Outcome::Continue();
    if (k == "LIST") {
      walk.target.list_file = rule.argument;
      walk.target.negated = false;
    } else if (k == "!LIST") {
      walk.target.list_file = rule.argument;
      walk.target.negated = true;
      o = CreateNegatedList(run, rule.argument, FailureHandling::kIgnore);
    } else if (k == "PREFIX") {
      walk.target.prefix = rule.argument;
    } else if (const LimitKeyword* kind = FindLimitKeyword(k)) {
      RuleTrace* rule_trace = nullptr;
      if constexpr (kTraced) {
        rule_trace = &trace->emplace_back();
        rule_trace->line = line;
        rule_trace->keyword = k;
        rule_trace->target = walk.target;
      }
      o = kind->group
              ? GroupRule<kTraced>(run, walk, rule, *kind, rule_trace)
              : AddressRule<kTraced>(run, walk, rule, *kind, rule_trace);
    }
    if (o.ends()) return o;
  }
  return Outcome::Continue();
}

}  // namespace

bool PrepareRuleLine(std::string line, RuleLine* rule) {
  StripComment(line);
  TrimSpaces(line);
  if (line.empty()) return false;
  rule->keyword = UpperCased(FirstWord(line));
  rule->argument = line;
  DropFirstWord(rule->argument);
  return true;
}

const LimitKeyword* FindLimitKeyword(std::string_view keyword) {
  for (const LimitKeyword& k : kLimitKeywords) {
    if (k.keyword == keyword) return &k;
  }
  return nullptr;
}

Counter CounterFor(RuleCounter counter, SessionDirection direction) {
  switch (counter) {
    case RuleCounter::kTimeIn:
      return Counter::kTimeIn;
    case RuleCounter::kTimeOut:
      return Counter::kTimeOut;
    case RuleCounter::kTotalTime:
      return Counter::kTotalTime;
    case RuleCounter::kSessionDirection:
      break;
  }
  return direction == SessionDirection::kInbound ? Counter::kTimeIn
                                                 : Counter::kTimeOut;
}

RuleArgument SplitRuleArgument(const std::string& argument) {
  RuleArgument result;
  result.limit_word = LastWord(argument);
  result.mask_list = argument;
  DropLastWord(result.mask_list);
  result.valid = TextToNumber(result.limit_word, &result.limit);
  return result;
}

Outcome ApplyLimitRules(RunContext& run, const Settings& settings,
                        const Session& session, std::vector<RuleTrace>* trace) {
  return trace == nullptr ? WalkRules<false>(run, settings, session, nullptr)
                          : WalkRules<true>(run, settings, session, trace);
}

}  // namespace horax
