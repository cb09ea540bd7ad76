// Completing masks and matching addresses against masks and mask lists.
#include "address/mask.h"

#include "address/wildcard.h"
#include "text/number.h"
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

// The test of one field of an address for the piece of a pattern between
// its separators.
FieldTest FieldTestOf(std::string_view text) {
  FieldTest test;
  if (!text.empty() && text.find_first_not_of('*') == std::string_view::npos) {
    test.kind = FieldTest::Kind::kAny;
  } else if (!text.empty() &&
             text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Digits match the one number whose decimal text they are: a leading
    // zero or a number over 65535 matches none.
    bool canonical = text.size() <= 5 && (text.size() == 1 || text[0] != '0');
    std::uint32_t value = 0;
    for (char c : text) {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (canonical && value <= 0xFFFF) {
      test.kind = FieldTest::Kind::kNumber;
      test.number = static_cast<std::uint16_t>(value);
    } else {
      test.kind = FieldTest::Kind::kNever;
    }
  } else if (text.find_first_of("*?") == std::string_view::npos) {
    // Empty, or letters or other characters, which no field has.
    test.kind = FieldTest::Kind::kNever;
  } else {
    test.kind = FieldTest::Kind::kWildcard;
    test.pattern = std::string(text);
  }
  return test;
}

// An address text has exactly one ":", "/" and "." in that order, and
// digits between them: a pattern with exactly these separators matches it
// only with each of them on the text's own, so field by field. False for a
// pattern of any other shape.
bool SplitFields(std::string_view pattern, FieldTest* fields) {
  std::size_t colon = pattern.find(':');
  std::size_t slash = pattern.find('/');
  std::size_t dot = pattern.find('.');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      dot == std::string_view::npos || !(colon < slash && slash < dot) ||
      pattern.find(':', colon + 1) != std::string_view::npos ||
      pattern.find('/', slash + 1) != std::string_view::npos ||
      pattern.find('.', dot + 1) != std::string_view::npos) {
    return false;
  }
  fields[0] = FieldTestOf(pattern.substr(0, colon));
  fields[1] = FieldTestOf(pattern.substr(colon + 1, slash - colon - 1));
  fields[2] = FieldTestOf(pattern.substr(slash + 1, dot - slash - 1));
  fields[3] = FieldTestOf(pattern.substr(dot + 1));
  return true;
}

bool FieldsMatch(const FieldTest* fields, const NodeAddress& address) {
  return FieldMatches(fields[0], address.zone) &&
         FieldMatches(fields[1], address.net) &&
         FieldMatches(fields[2], address.node) &&
         FieldMatches(fields[3], address.point);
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
  compiled.by_fields = compiled.kind == MaskWord::Kind::kPattern &&
                       SplitFields(compiled.pattern, compiled.fields);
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

// Whether a pattern word matches: field by field when `address` is the
// address whose text `compared` is, the text itself otherwise (`address`
// null). `compared` may be left empty for a word compared by fields.
bool PatternMatches(const MaskWord& word, const NodeAddress* address,
                    std::string_view compared) {
  return (word.by_fields && address != nullptr
              ? FieldsMatch(word.fields, *address)
              : WildcardMatch(word.pattern, compared)) != word.inverted;
}

// MatchMask for a compiled word and a completed address text; `compared` is
// that text up to a zero byte, `address` the address it is (or null).
bool MatchWord(const MaskWord& word, std::string_view expanded_address,
               std::string_view compared, const NodeAddress* address,
               EventLog* detail_log) {
  if (word.kind == MaskWord::Kind::kAll) return true;
  if (word.kind == MaskWord::Kind::kNone) return false;
  bool result = PatternMatches(word, address, compared);
  if (detail_log != nullptr) {
    detail_log->Line({std::string_view("Compared "), expanded_address,
                      word.line_end[result]});
  }
  return result;
}

bool MatchList(const MaskList& list, std::string_view expanded_address,
               std::string_view compared, std::string_view address_text,
               const NodeAddress* address, EventLog* detail_log) {
  bool result = false;
  for (const MaskWord& word : list.words) {
    if (MatchWord(word, expanded_address, compared, address, detail_log)) {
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
                   nullptr, detail_log);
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
  return MatchList(list, address_text, address_text, address_text, nullptr,
                   detail_log);
}

bool MatchMaskList(std::string_view mask_list, std::string_view address_text,
                   const NodeAddress& own, EventLog* detail_log) {
  std::string storage;
  std::string_view expanded = ExpandAddress(address_text, own, storage);
  return MatchList(CompileMaskList(mask_list, own), expanded,
                   UpToZero(expanded), address_text, nullptr, detail_log);
}

bool MatchMaskList(const MaskList& list, const NodeAddress& address,
                   EventLog* detail_log) {
  char text[kMaxAddressText];
  std::size_t length = 0;  // formatted when a word needs the text
  if (detail_log == nullptr) {
    // The last word that matches decides: tried from the last one on.
    for (auto w = list.words.rbegin(); w != list.words.rend(); ++w) {
      bool match = false;
      switch (w->kind) {
        case MaskWord::Kind::kAll:
          match = true;
          break;
        case MaskWord::Kind::kNone:
          break;
        case MaskWord::Kind::kPattern:
          if (!w->by_fields && length == 0) {
            length = FormatAddressTo(address, text);
          }
          match = PatternMatches(*w, &address, std::string_view(text, length));
          break;
      }
      if (match) return !w->excludes;
    }
    return false;
  }
  const std::string_view address_text(text, FormatAddressTo(address, text));
  return MatchList(list, address_text, address_text, address_text, &address,
                   detail_log);
}

bool WildcardFieldMatches(const FieldTest& test, std::uint16_t value) {
  char digits[8];
  char* end = digits + sizeof digits;
  char* begin = PutDecimalBackward(value, end);
  return WildcardMatch(
      test.pattern,
      std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

std::string MaskWordText(const MaskWord& word) {
  std::string shown = word.excludes ? "!" : "";
  switch (word.kind) {
    case MaskWord::Kind::kAll:
      return shown + "ALL";
    case MaskWord::Kind::kNone:
      return shown + "!ALL";
    case MaskWord::Kind::kPattern:
      break;
  }
  return shown + (word.inverted ? "!" : "") + word.expanded;
}

}  // namespace horax
