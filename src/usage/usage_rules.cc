// Replaying HORAX.LIM's state lines and keeping its limit rules.
#include "usage/usage_rules.h"

#include "text/node_text.h"
#include "platform/dos_name.h"
#include "text/words.h"
#include "usage/time_left.h"

namespace horax {
namespace {

// Goes through the lines once, carrying the list state along, so that each rule gets the state of
// the lines above it and none from below. The caller has dealt with read errors already, hence
// `found` is true from the start.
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
  // Lives across the whole loop. LIST replaces the file and the sign but leaves the prefix, so a
  // PREFIX stays in force after a later LIST.
  ListTarget target;
  RuleLine rule;
  for (const TextLine& line : text.lines) {
    if (!PrepareRuleLine(line.text, &rule)) continue;
    if (rule.keyword == "LIST" || rule.keyword == "!LIST") {
      target.list_file = rule.argument;
      target.negated = rule.keyword == "!LIST";
      continue;
    }
    if (rule.keyword == "PREFIX") {
      target.prefix = rule.argument;
      continue;
    }
    const LimitKeyword* kind = FindLimitKeyword(rule.keyword);
    // Any other keyword is passed over without a finding.
    if (kind == nullptr) continue;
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
      // Left out before either push below, which keeps `rules` and `list_of` the same length.
      continue;
    }
    // Unlike an invalid limit, this one only earns a note: the rule is kept and gets its rows.
    if (NeverFires(r.argument.limit)) {
      result.findings.push_back(
          {std::string(kRulesFileName), line.line, Severity::kNote,
           std::string(kind->keyword) +
               ": the limit 2147483647 is the most a counter can hold: the "
               "rule never fires"});
    }
    r.target = target;
    r.masks = CompileMaskList(r.argument.mask_list, own);
    if (kind->group) {
      r.group_entry =
          GroupEntry(r.argument.mask_list, target.negated, target.prefix);
    }
    // Lists are compared by key but stored as first spelt: after OVER.LST, a rule writing to
    // over.lst gets the same index.
    std::string key = ListKey(target.list_file);
    int list = 0;
    while (list < static_cast<int>(result.lists.size()) &&
           ListKey(result.lists[list]) != key) {
      ++list;
    }
    // The search ran off the end, so `list` is already the index the new name will have.
    if (list == static_cast<int>(result.lists.size())) {
      result.lists.push_back(target.list_file);
    }
    result.list_of.push_back(list);
    result.rules.push_back(std::move(r));
  }
  return result;
}

}  // namespace

std::string ListKey(std::string_view name) {
  return UpperCased(NormalizeDosName(name));
}

UsageRules ReadUsageRules(FileSystem& files, const NodeAddress& own) {
  NodeText text = ReadNodeText(files, kRulesFileName);
  if (IsMissing(text.error)) {
    UsageRules result;
    result.findings.push_back(
        {std::string(kRulesFileName), 0, Severity::kWarning,
         "missing: HORAX reads it as an empty file, accounts no session and "
         "changes no list"});
    // `found` stays false, which sets this apart from a file that was read and holds no rules.
    return result;
  }
  if (text.error != kOk) {
    UsageRules result;
    result.findings.push_back(
        {std::string(kRulesFileName), 0, Severity::kWarning,
         "cannot be read (DOS error " + std::to_string(text.error) +
             "): HORAX reads it as an empty file, accounts no session and "
             "changes no list"});
    return result;
  }
  return RulesOf(text, own);
}

UsageRules UsageRulesOf(std::string_view content, const NodeAddress& own) {
  return RulesOf(NodeTextOf(kRulesFileName, content), own);
}

}  // namespace horax
