// The limit rules walk.
#include "limits/rule_file.h"

#include "accounting/group_totals.h"
#include "accounting/totals_file.h"
#include "address/mask.h"
#include "limits/list_file.h"
#include "runtime/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// Walks HORAX.LIM from top to bottom for one session, accounting it and adding its address or a
// group to a list when a limit fires. ApplyLimitRules drives the walk: PrepareRuleLine cuts each
// line into keyword and argument, FollowRuleLine updates the current list and prefix, and limit
// lines go to GroupRule or AddressRule. A limit acts with the state lines above it, so the order
// of lines in the file matters. The accounting totals are shared by the whole walk.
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
  // Settings and session are references, so both must outlive the walk.
  const Settings& settings;
  const Session& session;
  std::string address_text;  // the session's address as FormatAddress has it
  ListTarget target;         // set by the state lines above the rule
  // Handed to AccountSession by one rule after another; its added flag tells a later rule that the
  // session is already accounted.
  SessionTotals totals;
};

// The rules note what they do in `note`, which a dry run keeps as its
// trace.
Outcome GroupRule(RunContext& run, Walk& walk, const RuleLine& rule,
                  const LimitKeyword& kind, RuleTrace& note) {
  note.argument = SplitRuleArgument(rule.argument);
  note.counter = CounterFor(kind.counter, walk.session.direction);
  note.selected = true;
  // Read before AccountSession is given the totals, so it tells whether this rule is the one that
  // adds the session; taken back below if that call ends the run.
  note.accounted = !walk.totals.added;
  // The session is accounted first, so that the sum includes it, whatever
  // the limit turns out to be.
  std::int32_t unused = 0;
  if (Outcome o = AccountSession(run, walk.session, Counter::kTotalTime,
                                 &walk.totals, &unused);
      o.ends()) {
    note.accounted = false;
    return o;
  }
  const RuleArgument& arg = note.argument;
  if (!arg.valid) {
    run.log.Line(
        {"Error reading group limit: ", arg.mask_list, arg.limit_word});
    return Outcome::Continue();
  }
  run.log.Line({"Group limit for ", arg.mask_list, " is ", Decimal(arg.limit),
                " seconds."});
  if (Outcome o = SumGroupTotals(run, arg.mask_list, walk.settings.own_address,
                                 note.counter, &note.value);
      o.ends()) {
    return o;
  }
  note.fired = Fires(note.value, arg.limit);
  if (!note.fired) return Outcome::Continue();
  return AddGroupToList(run, arg.mask_list, walk.target,
                        walk.settings.flag_file);
}

// Unlike GroupRule, this accounts nothing when the limit is malformed or the session's address
// does not match the masks.
Outcome AddressRule(RunContext& run, Walk& walk, const RuleLine& rule,
                    const LimitKeyword& kind, RuleTrace& note) {
  note.argument = SplitRuleArgument(rule.argument);
  note.counter = CounterFor(kind.counter, walk.session.direction);
  const RuleArgument& arg = note.argument;
  if (!arg.valid) {
    run.log.Line({"Invalid line in HORAX.LIM: ", rule.keyword, " ",
                  arg.mask_list, " ", arg.limit_word});
    return Outcome::Continue();
  }
  // Logged before the match, so the log shows each well-formed address limit, matching or not.
  run.log.Line(
      {"Limit for ", arg.mask_list, " is ", Decimal(arg.limit), " seconds."});
  if (!MatchMaskList(arg.mask_list, walk.address_text,
                     walk.settings.own_address, run.detail_log())) {
    return Outcome::Continue();
  }
  note.selected = true;
  note.accounted = !walk.totals.added;
  // The value compared with the limit comes from this call, whereas GroupRule discards it and sums
  // the group instead.
  if (Outcome o = AccountSession(run, walk.session, note.counter, &walk.totals,
                                 &note.value);
      o.ends()) {
    note.accounted = false;
    return o;
  }
  note.fired = Fires(note.value, arg.limit);
  if (!note.fired) return Outcome::Continue();
  return AddAddressToList(run, walk.session.address, walk.target,
                          walk.settings.flag_file);
}

}  // namespace

// The comment goes before the blanks, so that those in front of the semicolon are trimmed too: "
// list x.lst ; old" gives keyword LIST and argument "x.lst". Only the keyword is upper-cased. On
// false, `rule` still holds the previous line.
bool PrepareRuleLine(std::string line, RuleLine* rule) {
  StripComment(line);
  TrimSpaces(line);
  if (line.empty()) return false;
  rule->keyword = UpperCased(FirstWord(line));
  rule->argument = line;
  DropFirstWord(rule->argument);
  return true;
}

// The comparison is exact, so the keyword must already be in upper case. The result points into
// the static table and is not to be freed.
const LimitKeyword* FindLimitKeyword(std::string_view keyword) {
  for (const LimitKeyword& k : kLimitKeywords) {
    if (k.keyword == keyword) return &k;
  }
  return nullptr;
}

// A LIST line leaves the prefix as it was, and a PREFIX line leaves the list. The reset reads
// HORAX.LIM through this function as well, so a change here also changes which lists it deletes.
RuleStep FollowRuleLine(const RuleLine& rule, ListTarget& target) {
  const std::string& k = rule.keyword;
  if (k == "LIST" || k == "!LIST") {
    target.list_file = rule.argument;
    target.negated = k == "!LIST";
    return {RuleLineKind::kList, nullptr};
  }
  if (k == "PREFIX") {
    target.prefix = rule.argument;
    return {RuleLineKind::kPrefix, nullptr};
  }
  const LimitKeyword* limit = FindLimitKeyword(k);
  return {limit != nullptr ? RuleLineKind::kLimit : RuleLineKind::kOther,
          limit};
}

// Only kSessionDirection leaves the switch, and the session then decides: inbound gives kTimeIn,
// otherwise kTimeOut.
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

// The last word is the limit and what precedes it the masks: "ALL 10" gives "ALL" and 10. Both
// texts are filled in even when the limit is no number, because the callers log them.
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
  ScopedFile file(run.files);
  DosError error =
      run.files.Open(kRulesFileName, OpenMode::kReadOnly, file.out());
  if (IsMissing(error)) {
    return Outcome::Continue();  // no rules: nothing is accounted
  }
  if (Outcome o = ReportIoError(run, error, kRulesOpenError); o.ends()) {
    return o;
  }
  Walk walk{settings, session, FormatAddress(session.address), ListTarget(),
            SessionTotals()};
  TextReader reader(run.files, file.get());
  RuleLine rule;
  int line = 0;
  while (!reader.AtEnd()) {
    // Counted before blank and comment lines are skipped, so a trace gives the line's position in
    // the file.
    ++line;
    if (!PrepareRuleLine(reader.ReadLine(), &rule)) continue;
    const RuleStep step = FollowRuleLine(rule, walk.target);
    Outcome o = Outcome::Continue();
    if (step.kind == RuleLineKind::kList && walk.target.negated) {
      // A failure here is ignored, while the reset's recreation stops at one.
      o = CreateNegatedList(run, rule.argument, FailureHandling::kIgnore);
    } else if (step.kind == RuleLineKind::kLimit) {
      RuleTrace note;
      note.line = line;
      note.keyword = rule.keyword;
      // Noted for this rule now, since later LIST and PREFIX lines change walk.target.
      note.target = walk.target;
      o = step.limit->group ? GroupRule(run, walk, rule, *step.limit, note)
                            : AddressRule(run, walk, rule, *step.limit, note);
      // Kept before the outcome is checked, so a rule that ends the run is in the trace too.
      if (trace != nullptr) trace->push_back(std::move(note));
    }
    if (o.ends()) return o;
  }
  // Rules applied before a read failure keep their effect; the failure is reported only after the
  // loop.
  return ReportIoError(run, reader.error(), kRulesReadError);
}

}  // namespace horax
