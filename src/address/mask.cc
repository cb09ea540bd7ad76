// Completing masks and matching addresses against masks and mask lists.
#include "address/mask.h"

#include "address/wildcard.h"
#include "text/words.h"

namespace horax {
namespace {

// One separator step of the completion: the piece in front of `separator`,
// or the default field when the separator is missing or comes first.
void TakeField(std::string_view& work, char separator, std::uint16_t fallback,
               Str255& result) {
  std::size_t at = work.find(separator);
  if (at == std::string_view::npos || at == 0) {
    result += AddressFieldText(fallback);
  } else {
    result.append(work.substr(0, at));
  }
  result += separator;
  if (at != std::string_view::npos) work.remove_prefix(at + 1);
}

// A mask as MatchMask sees it: "ALL", "!ALL", or a pattern that a "!" in
// front inverts.
MaskWord CompileMask(std::string_view mask, const NodeAddress& defaults) {
  MaskWord compiled;
  Str255 upper = UpperCased(mask);
  if (upper == "ALL") {
    compiled.kind = MaskWord::Kind::kAll;
  } else if (upper == "!ALL") {
    compiled.kind = MaskWord::Kind::kNone;
  } else {
    compiled.expanded = ExpandMask(upper, defaults);
    if (!compiled.expanded.empty() && compiled.expanded[0] == '!') {
      compiled.inverted = true;
      compiled.expanded.erase(0, 1);
    }
  }
  return compiled;
}

// A word of a mask list: the list itself takes off one "!" in front.
MaskWord CompileWord(std::string_view word, const NodeAddress& defaults) {
  bool excludes = !word.empty() && word[0] == '!';
  if (excludes) word.remove_prefix(1);
  MaskWord compiled = CompileMask(word, defaults);
  compiled.excludes = excludes;
  return compiled;
}

// MatchMask for a compiled word and an already completed address text.
bool MatchWord(RunContext& run, const MaskWord& word,
               std::string_view expanded_address) {
  if (word.kind == MaskWord::Kind::kAll) return true;
  if (word.kind == MaskWord::Kind::kNone) return false;
  bool matches = WildcardCompare(word.expanded, expanded_address) == 0;
  bool result = matches != word.inverted;
  if (run.log_active) {
    run.log.Line({"Compared ", expanded_address, " with mask ", word.expanded,
                  ". Result: ", result ? "TRUE" : "FALSE"});
  }
  return result;
}

}  // namespace

Str255 ExpandMask(std::string_view mask, const NodeAddress& defaults) {
  Str255 result;
  if (!mask.empty() && mask[0] == '!') {
    result = "!";
    mask.remove_prefix(1);
  }
  Str255 upper = UpperCased(mask);
  std::string_view work = upper;
  TakeField(work, ':', defaults.zone, result);
  TakeField(work, '/', defaults.net, result);
  std::size_t dot = work.find('.');
  if (dot == std::string_view::npos) {
    result.append(work);
    result += ".0";
  } else {
    if (dot == 0) {
      result += AddressFieldText(defaults.node);
    } else {
      result.append(work.substr(0, dot));
    }
    work.remove_prefix(dot + 1);
    result += '.';
    if (work.empty()) {
      result += '0';
    } else {
      result.append(work);
    }
  }
  return Cut255(result);
}

bool MatchMask(RunContext& run, std::string_view mask,
               std::string_view address_text) {
  const NodeAddress& own = run.settings.own_address;
  return MatchWord(run, CompileMask(mask, own), ExpandMask(address_text, own));
}

MaskList CompileMaskList(std::string_view mask_list,
                         const NodeAddress& defaults) {
  MaskList list;
  list.text = Cut255(mask_list);
  Str255 rest = list.text;
  while (!rest.empty()) {
    Str255 word = FirstWord(rest);
    DropFirstWord(rest);
    list.words.push_back(CompileWord(word, defaults));
  }
  return list;
}

bool MatchMaskList(RunContext& run, const MaskList& list,
                   std::string_view address_text) {
  Str255 expanded = ExpandMask(address_text, run.settings.own_address);
  bool result = false;
  for (const MaskWord& word : list.words) {
    if (MatchWord(run, word, expanded)) result = !word.excludes;
  }
  if (run.log_active) {
    run.log.Line({"Serching ", address_text, " in ", list.text, ". Result: ",
                  result ? "TRUE" : "FALSE"});
  }
  return result;
}

bool MatchMaskList(RunContext& run, std::string_view mask_list,
                   std::string_view address_text) {
  return MatchMaskList(run,
                       CompileMaskList(mask_list, run.settings.own_address),
                       address_text);
}

}  // namespace horax
