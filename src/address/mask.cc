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
  // A mask is compared as a zero-terminated text: it ends at a zero byte.
  compiled.pattern = compiled.expanded.substr(0, compiled.expanded.find('\0'));
  for (bool result : {false, true}) {
    compiled.line_end[result] = std::string(" with mask ") +
                                compiled.expanded + ". Result: " +
                                (result ? "TRUE" : "FALSE");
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

// MatchMask for a compiled word and a completed address text; `compared` is
// that text up to a zero byte.
bool MatchWord(RunContext& run, const MaskWord& word,
               std::string_view expanded_address, std::string_view compared) {
  if (word.kind == MaskWord::Kind::kAll) return true;
  if (word.kind == MaskWord::Kind::kNone) return false;
  bool result = WildcardMatch(word.pattern, compared) != word.inverted;
  if (run.log_active) {
    run.log.Line({std::string_view("Compared "), expanded_address,
                  word.line_end[result]});
  }
  return result;
}

bool MatchList(RunContext& run, const MaskList& list,
               std::string_view expanded_address, std::string_view compared,
               std::string_view address_text) {
  bool result = false;
  for (const MaskWord& word : list.words) {
    if (MatchWord(run, word, expanded_address, compared)) {
      result = !word.excludes;
    }
  }
  if (run.log_active) {
    run.log.Line({std::string_view("Serching "), address_text,
                  list.line_end[result]});
  }
  return result;
}

std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// True when completing `text` gives `text` itself: nothing but a "!"-free,
// upper-case text with zone, net, node and point all written out, which is
// how FormatAddress writes every address.
bool IsComplete(std::string_view text) {
  if (text.empty() || text.size() > kMaxText || text[0] == '!') return false;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
  }
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::size_t slash = text.find('/', colon + 1);
  if (slash == std::string_view::npos || slash == colon + 1) return false;
  std::size_t dot = text.find('.', slash + 1);
  return dot != std::string_view::npos && dot != slash + 1 &&
         dot + 1 < text.size();
}

// The completed address text: the text itself when it is complete already.
std::string_view ExpandAddress(std::string_view text,
                               const NodeAddress& defaults, Str255& storage) {
  if (IsComplete(text)) return text;
  storage = ExpandMask(text, defaults);
  return storage;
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
  Str255 storage;
  std::string_view expanded = ExpandAddress(address_text, own, storage);
  return MatchWord(run, CompileMask(mask, own), expanded, UpToZero(expanded));
}

MaskList CompileMaskList(std::string_view mask_list,
                         const NodeAddress& defaults) {
  MaskList list;
  list.text = Cut255(mask_list);
  for (bool result : {false, true}) {
    list.line_end[result] = std::string(" in ") + list.text + ". Result: " +
                            (result ? "TRUE" : "FALSE");
  }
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
  return MatchList(run, list, address_text, address_text, address_text);
}

bool MatchMaskList(RunContext& run, std::string_view mask_list,
                   std::string_view address_text) {
  Str255 storage;
  std::string_view expanded =
      ExpandAddress(address_text, run.settings.own_address, storage);
  return MatchList(run, CompileMaskList(mask_list, run.settings.own_address),
                   expanded, UpToZero(expanded), address_text);
}

}  // namespace horax
