// Completing masks and matching addresses against masks and mask lists.
#include "address/mask.h"

#include "address/wildcard.h"
#include "text/words.h"

namespace horax {
namespace {

// One separator step of the completion: the piece in front of `separator`,
// or the default field when the separator is missing or comes first.
void TakeField(std::string_view& work, char separator, std::uint16_t fallback,
               std::string& result) {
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
  std::string upper = UpperCased(mask);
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
  compiled.pattern = std::string(UpToZero(compiled.expanded));
  for (bool result : {false, true}) {
    compiled.line_end[result] = std::string(" with mask ") + compiled.expanded +
                                ". Result: " + (result ? "TRUE" : "FALSE");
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
bool MatchWord(const MaskWord& word, std::string_view expanded_address,
               std::string_view compared, EventLog* detail_log) {
  if (word.kind == MaskWord::Kind::kAll) return true;
  if (word.kind == MaskWord::Kind::kNone) return false;
  bool result = WildcardMatch(word.pattern, compared) != word.inverted;
  if (detail_log != nullptr) {
    detail_log->Line({std::string_view("Compared "), expanded_address,
                      word.line_end[result]});
  }
  return result;
}

bool MatchList(const MaskList& list, std::string_view expanded_address,
               std::string_view compared, std::string_view address_text,
               EventLog* detail_log) {
  bool result = false;
  for (const MaskWord& word : list.words) {
    if (MatchWord(word, expanded_address, compared, detail_log)) {
      result = !word.excludes;
    }
  }
  if (detail_log != nullptr) {
    detail_log->Line(
        {std::string_view("Serching "), address_text, list.line_end[result]});
  }
  return result;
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
                               const NodeAddress& defaults,
                               std::string& storage) {
  if (IsComplete(text)) return text;
  storage = ExpandMask(text, defaults);
  return storage;
}

}  // namespace

std::string ExpandMask(std::string_view mask, const NodeAddress& defaults) {
  std::string result;
  if (!mask.empty() && mask[0] == '!') {
    result = "!";
    mask.remove_prefix(1);
  }
  std::string upper = UpperCased(mask);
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

bool MatchMask(std::string_view mask, std::string_view address_text,
               const NodeAddress& own, EventLog* detail_log) {
  std::string storage;
  std::string_view expanded = ExpandAddress(address_text, own, storage);
  return MatchWord(CompileMask(mask, own), expanded, UpToZero(expanded),
                   detail_log);
}

MaskList CompileMaskList(std::string_view mask_list, const NodeAddress& own) {
  MaskList list;
  list.text = Cut255(mask_list);
  for (bool result : {false, true}) {
    list.line_end[result] = std::string(" in ") + list.text +
                            ". Result: " + (result ? "TRUE" : "FALSE");
  }
  std::string rest = list.text;
  while (!rest.empty()) {
    std::string word = FirstWord(rest);
    DropFirstWord(rest);
    list.words.push_back(CompileWord(word, own));
  }
  return list;
}

bool MatchMaskList(const MaskList& list, std::string_view address_text,
                   EventLog* detail_log) {
  return MatchList(list, address_text, address_text, address_text, detail_log);
}

bool MatchMaskList(std::string_view mask_list, std::string_view address_text,
                   const NodeAddress& own, EventLog* detail_log) {
  std::string storage;
  std::string_view expanded = ExpandAddress(address_text, own, storage);
  return MatchList(CompileMaskList(mask_list, own), expanded,
                   UpToZero(expanded), address_text, detail_log);
}

}  // namespace horax
