// Following HORAX.LIM's state lines and keeping its limit rules.
#include "usage/usage_rules.h"

#include "platform/dos_name.h"
#include "text/node_text.h"
#include "usage/time_left.h"

namespace horax {
namespace {

UsageRules RulesOf(const NodeText& text, const NodeAddress& own) {
  UsageRules result;
  result.found = true;
  if (text.lf_only) {
    result.findings.push_back(
        {std::string(kRulesFileName), 1, Severity::kWarning,
         "LF line ends without CR: HORAX reads the whole file as one line "
         "(its first 255 characters), and so does this view; convert it with "
         "unix2dos"});
  }
  ListTarget target;
  RuleLine rule;
  for (const TextLine& line : text.lines) {
    if (!PrepareRuleLine(line.text, &rule)) continue;
    const RuleStep step = FollowRuleLine(rule, target);
    if (step.kind != RuleLineKind::kLimit) continue;
    const LimitKeyword* kind = step.limit;
    UsageRule r;
    r.line = line.line;
    r.kind = kind;
    r.argument = SplitRuleArgument(rule.argument);
    if (!r.argument.valid) {
      result.findings.push_back(
          {std::string(kRulesFileName), line.line, Severity::kWarning,
           std::string(kind->keyword) + ": the limit \"" +
               r.argument.limit_word +
               "\" is no whole number of seconds: the rule never fires"});
      continue;
    }
    if (NeverFires(r.argument.limit)) {
      result.findings.push_back(
          {std::string(kRulesFileName), line.line, Severity::kNote,
           std::string(kind->keyword) +
               ": the limit 2147483647 is the most a counter can hold: the "
               "rule never fires"});
    }
    r.target = target;
    r.masks = CompileMaskList(r.argument.mask_list, own);
    r.counter[0] = CounterFor(kind->counter, SessionDirection::kInbound);
    r.counter[1] = CounterFor(kind->counter, SessionDirection::kOutbound);
    if (kind->group) {
      r.group_entry =
          GroupEntry(r.argument.mask_list, target.negated, target.prefix);
    }
    result.rules.push_back(std::move(r));
  }
  return result;
}

// Each list once, by the file its name opens.
void FindLists(FileSystem& files, UsageRules& rules) {
  std::vector<FileIdentity> identities;
  for (const UsageRule& rule : rules.rules) {
    const FileIdentity identity = IdentityOf(files, rule.target.list_file);
    std::size_t list = 0;
    while (list < identities.size() && !(identities[list] == identity)) ++list;
    if (list == identities.size()) {
      identities.push_back(identity);
      rules.lists.push_back(rule.target.list_file);
    }
    rules.list_of.push_back(static_cast<int>(list));
  }
}

}  // namespace

UsageRules ReadUsageRules(FileSystem& files, const NodeAddress& own) {
  NodeText text = ReadNodeText(files, kRulesFileName);
  if (text.error != kOk) {
    UsageRules result;
    result.findings.push_back(
        {std::string(kRulesFileName), 0, Severity::kWarning,
         (IsMissing(text.error)
              ? std::string("missing")
              : "cannot be read (" + files.ErrorText(text.error) + ")") +
             ": HORAX reads it as an empty file, accounts no session and "
             "changes no list"});
    return result;
  }
  UsageRules rules = RulesOf(text, own);
  FindLists(files, rules);
  return rules;
}

}  // namespace horax
