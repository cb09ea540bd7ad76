// The limit rules walk.
#include "limits/rule_file.h"

#include "accounting/group_totals.h"
#include "accounting/totals_file.h"
#include "address/mask.h"
#include "config/failure_report.h"
#include "limits/list_file.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// The state lines' settings, in force for the lines below them.
struct WalkState {
  Str255 list_file = Str255(kDefaultListFile);
  bool negated = false;
  Str255 prefix;
};

// A rule's argument: the masks, then the limit as the last word.
struct RuleArgument {
  Str255 mask_list;
  Str255 limit_word;
  std::int32_t limit = 0;
  bool valid = false;
};

RuleArgument SplitRuleArgument(const Str255& argument) {
  RuleArgument result;
  result.limit_word = LastWord(argument);
  result.mask_list = argument;
  DropLastWord(result.mask_list);
  result.valid = TextToNumber(result.limit_word, &result.limit);
  return result;
}

Outcome GroupRule(RunContext& run, const RuleLine& rule,
                  SessionDirection direction, const WalkState& state) {
  // The session is accounted first, so that the sum includes it, whatever
  // the limit turns out to be.
  std::int32_t unused = 0;
  if (Outcome o = AccountSession(run, direction, &unused); o.ends()) return o;
  RuleArgument arg = SplitRuleArgument(rule.argument);
  if (!arg.valid) {
    run.log.Line({"Error reading group limit: ", arg.mask_list, arg.limit_word});
    return Outcome::Continue();
  }
  run.log.Line({"Group limit for ", arg.mask_list, " is ", Decimal(arg.limit),
                " seconds."});
  CounterCode code = rule.keyword == "GROUPOUT"  ? 0
                     : rule.keyword == "GROUPIN" ? 1
                                                 : direction + 10;
  std::int32_t sum = 0;
  if (Outcome o = SumGroupTotals(run, arg.mask_list, code, &sum); o.ends()) {
    return o;
  }
  if (sum <= arg.limit) return Outcome::Continue();
  return AddGroupToList(run, arg.mask_list, state.list_file, state.negated,
                        state.prefix);
}

Outcome AddressRule(RunContext& run, const RuleLine& rule,
                    const NodeAddress& address, std::string_view address_text,
                    SessionDirection direction, const WalkState& state) {
  RuleArgument arg = SplitRuleArgument(rule.argument);
  if (!arg.valid) {
    run.log.Line({"Invalid line in HORAX.LIM: ", rule.keyword, " ",
                  arg.mask_list, " ", arg.limit_word});
    return Outcome::Continue();
  }
  run.log.Line({"Limit for ", arg.mask_list, " is ", Decimal(arg.limit),
                " seconds."});
  if (!MatchMaskList(run, arg.mask_list, address_text)) {
    return Outcome::Continue();
  }
  CounterCode code = rule.keyword == "LIMITALL" ? direction + 10 : direction;
  std::int32_t counter = 0;
  if (Outcome o = AccountSession(run, code, &counter); o.ends()) return o;
  if (counter <= arg.limit) return Outcome::Continue();
  return AddAddressToList(run, address, state.list_file, state.negated,
                          state.prefix);
}

}  // namespace

bool PrepareRuleLine(Str255 line, RuleLine* rule) {
  StripComment(line);
  TrimSpaces(line);
  if (line.empty()) return false;
  rule->keyword = UpperCased(FirstWord(line));
  rule->argument = line;
  DropFirstWord(rule->argument);
  return true;
}

Outcome ApplyLimitRules(RunContext& run, const NodeAddress& address,
                        SessionDirection direction) {
  ScopedFile file(run.files);
  // Not tested: a rules file that cannot be opened reads as an empty one.
  if (run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out()) != kOk) {
    return Outcome::Continue();
  }
  WalkState state;
  const Str255 address_text = FormatAddress(address);
  TextReader reader(run.files, file.get());
  RuleLine rule;
  while (!reader.AtEnd()) {
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    const Str255& k = rule.keyword;
    Outcome o = Outcome::Continue();
    if (k == "LIST") {
      state.list_file = rule.argument;
      state.negated = false;
    } else if (k == "!LIST") {
      state.list_file = rule.argument;
      state.negated = true;
      if (!FileExists(run, rule.argument)) {
        o = CreateNegatedList(run, rule.argument, CheckMode::kUntested);
      }
    } else if (k == "PREFIX") {
      state.prefix = rule.argument;
    } else if (k == "GROUPIN" || k == "GROUPOUT" || k == "GROUPALL") {
      o = GroupRule(run, rule, direction, state);
    } else if (k == "LIMITIN" || k == "LIMITOUT" || k == "LIMITALL") {
      o = AddressRule(run, rule, address, address_text, direction, state);
    }
    if (o.ends()) return o;
  }
  return Outcome::Continue();
}

}  // namespace horax
