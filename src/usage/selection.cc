// The arguments of horax-usage, and what they show.
#include "usage/selection.h"

#include <algorithm>

#include "address/mask_reach.h"

namespace horax {
namespace {

// The masks of one argument that can select no address.
void JudgeMasks(const std::string& arg, const NodeAddress& own,
                std::vector<Finding>* findings) {
  for (const MaskWord& word : CompileMaskList(arg, own).words) {
    // Words that are not patterns have no fields to judge, and an inverted mask selects what its
    // pattern does not match, so a pattern matching nothing is no reason to warn there.
    if (word.kind != MaskWord::Kind::kPattern || word.inverted ||
        PatternMatchesSomeAddress(word.pattern)) {
      continue;
    }
    findings->push_back({arg, 0, Severity::kWarning,
                         "read as a mask (" + MaskWordText(word) +
                             "), it can select no address"});
  }
}

}  // namespace

// Splits the arguments in two: full addresses are kept for an exact comparison, and the rest
// become one mask list.
Selection SelectionOf(const std::vector<std::string>& args,
                      const NodeAddress& own) {
  Selection selection;
  selection.everything = args.empty();
  std::string masks;
  for (const std::string& arg : args) {
    NodeAddress address;
    if (ParseStrictAddress(arg, &address)) {
      selection.addresses.push_back(address);
      continue;
    }
    JudgeMasks(arg, own, &selection.findings);
    if (!masks.empty()) masks += ' ';
    masks += arg;
  }
  selection.masks = CompileMaskList(masks, own);
  const std::vector<MaskWord>& words = selection.masks.words;
  // all_of is true for an empty list, so without the first check a call with addresses only would
  // get this warning.
  if (!words.empty() &&
      std::all_of(words.begin(), words.end(),
                  [](const MaskWord& w) { return w.excludes; })) {
    selection.findings.push_back(
        {masks, 0, Severity::kWarning,
         "every mask excludes: read as the masks of a rule, they select no "
         "address"});
  }
  return selection;
}

// Addresses given in full are looked up before the masks, so no "!" mask can hide them.
bool Shows(const Selection& selection, const NodeAddress& address) {
  if (selection.everything) return true;
  if (std::find(selection.addresses.begin(), selection.addresses.end(),
                address) != selection.addresses.end()) {
    return true;
  }
  return !selection.masks.words.empty() &&
         MatchMaskList(selection.masks, address, nullptr);
}

}  // namespace horax
