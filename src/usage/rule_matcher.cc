// Mask lists taken apart into field tests, and tried where they can select.
#include "usage/rule_matcher.h"

#include <algorithm>

#include "address/wildcard.h"
#include "text/number.h"

namespace horax {
namespace {

using FieldTest = RuleMatcher::FieldTest;
using Word = RuleMatcher::Word;

// At this many zone and net pairs the whole cache is dropped and filled anew.
constexpr std::size_t kMaxCachedNets = 1 << 16;

// Sorts one field of a mask into the cheapest test that gives the same answer as comparing text:
// "**" is kAny, "5020" kNumber, "01000" and "" kNever, "10?" kWildcard.
FieldTest FieldOf(std::string_view text) {
  FieldTest test;
  // The search also returns npos for an empty text, so without the first check an empty field
  // would match every number instead of none.
  if (!text.empty() && text.find_first_not_of('*') == std::string_view::npos) {
    test.kind = FieldTest::Kind::kAny;
  } else if (!text.empty() &&
             text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Digits match the one number whose decimal text they are: a leading
    // zero or a number over 65535 matches none.
    bool canonical = text.size() <= 5 && (text.size() == 1 || text[0] != '0');
    // A long run of digits may wrap this value, which does no harm: over five digits `canonical`
    // is already false, and five digits reach 99999 at most.
    std::uint32_t value = 0;
    for (char c : text)
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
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

// A completed mask with exactly one ":", "/" and "." in that order matches
// an address text (which has exactly one of each, in that order) only with
// each separator on the text's own, so field by field.
bool SplitFields(std::string_view pattern, FieldTest* fields) {
  // The first of each separator must stand in order, and no second one may follow. "2?5020/1000.0"
  // has no ":" and "2:5020/1000.1.*" has two dots, so both return false, with `fields` untouched,
  // and are compared as whole text.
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
  fields[0] = FieldOf(pattern.substr(0, colon));
  fields[1] = FieldOf(pattern.substr(colon + 1, slash - colon - 1));
  fields[2] = FieldOf(pattern.substr(slash + 1, dot - slash - 1));
  fields[3] = FieldOf(pattern.substr(dot + 1));
  return true;
}

// `inverted` is copied for each kind, but Matches applies it only to kFields and kText.
Word WordOf(const MaskWord& mask) {
  Word word;
  word.excludes = mask.excludes;
  word.inverted = mask.inverted;
  switch (mask.kind) {
    case MaskWord::Kind::kAll:
      word.kind = Word::Kind::kAll;
      break;
    case MaskWord::Kind::kNone:
      word.kind = Word::Kind::kNone;
      break;
    case MaskWord::Kind::kPattern:
      if (SplitFields(mask.pattern, word.fields)) {
        word.kind = Word::Kind::kFields;
      } else {
        word.kind = Word::Kind::kText;
        word.pattern = mask.pattern;
      }
      break;
  }
  return word;
}

// One field that matches nothing makes the whole word match nothing, but only while the word is
// not inverted, so ReachOf deals with inverted words first. The answer means something for kFields
// words only; in others the fields keep their default, kAny.
bool Never(const Word& word) {
  return std::any_of(
      std::begin(word.fields), std::end(word.fields),
      [](const FieldTest& f) { return f.kind == FieldTest::Kind::kNever; });
}

// Works out where a list is worth trying. The reach may be wider than what the list selects, since
// Matches decides in the end, but it must not be narrower, or Select would miss a list.
RuleMatcher::Reach ReachOf(const std::vector<Word>& words) {
  RuleMatcher::Reach reach;
  for (const Word& w : words) {
    // An excluding word can only turn the result to false, so it adds no place where the list
    // could select.
    if (w.excludes || w.kind == Word::Kind::kNone) continue;
    // Whole-text masks are not analysed, and an inverted mask matches wherever its pattern does
    // not, so neither can be tied to a zone or net.
    if (w.kind != Word::Kind::kFields || w.inverted) {
      reach.everywhere = true;
      continue;
    }
    if (Never(w)) continue;
    // Only a plain number narrows the reach. A wildcard such as "3?*" counts as any value here and
    // is left to FieldMatches.
    bool zone = w.fields[0].kind == FieldTest::Kind::kNumber;
    bool net = w.fields[1].kind == FieldTest::Kind::kNumber;
    if (zone && net) {
      // The same key as in Candidates: 2:5020 gives 2 * 65536 + 5020 = 136092.
      reach.zone_nets.push_back(std::uint32_t{w.fields[0].number} << 16 |
                                w.fields[1].number);
    } else if (zone) {
      reach.zones.push_back(w.fields[0].number);
    } else if (net) {
      reach.nets.push_back(w.fields[1].number);
    } else {
      reach.everywhere = true;
    }
  }
  return reach;
}

bool Contains(const auto& values, auto value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool FieldMatches(const FieldTest& test, std::uint16_t value) {
  switch (test.kind) {
    case FieldTest::Kind::kAny:
      return true;
    case FieldTest::Kind::kNumber:
      return value == test.number;
    case FieldTest::Kind::kNever:
      return false;
    case FieldTest::Kind::kWildcard:
      break;
  }
  // A field has at most five digits, 65535, so eight characters are enough.
  char digits[8];
  char* end = PutDecimal(value, digits);
  return WildcardMatch(
      test.pattern,
      std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

RuleMatcher::RuleMatcher(const std::vector<const MaskList*>& lists) {
  for (const MaskList* list : lists) {
    std::vector<Word> words;
    for (const MaskWord& mask : list->words) words.push_back(WordOf(mask));
    // The reach is taken before `words` is moved away. Both vectors grow together, so one index
    // means the same list in reach_, in lists_ and in the caller's vector.
    reach_.push_back(ReachOf(words));
    lists_.push_back(std::move(words));
  }
}

// The reference points into the cache and holds until a later call empties it, so use it up before
// asking for another zone and net.
const std::vector<int>& RuleMatcher::Candidates(std::uint16_t zone,
                                                std::uint16_t net) {
  const std::uint32_t key = std::uint32_t{zone} << 16 | net;
  auto it = candidates_.find(key);
  if (it != candidates_.end()) return it->second;
  // Emptied before the new entry goes in, so that the reference returned below stays good.
  if (candidates_.size() >= kMaxCachedNets) candidates_.clear();
  std::vector<int> lists;
  // Going up by index keeps the candidates, and so the result of Select, in the order of the
  // lists.
  for (std::size_t i = 0; i < reach_.size(); ++i) {
    const Reach& r = reach_[i];
    if (r.everywhere || Contains(r.zones, zone) || Contains(r.nets, net) ||
        Contains(r.zone_nets, key)) {
      lists.push_back(static_cast<int>(i));
    }
  }
  return candidates_.emplace(key, std::move(lists)).first->second;
}

bool RuleMatcher::Matches(const std::vector<Word>& words,
                          const NodeAddress& address) {
  char text[kMaxAddressText];
  std::size_t length = 0;  // formatted when a word first needs the text
  const std::uint16_t values[4] = {address.zone, address.net, address.node,
                                   address.point};
  bool result = false;
  for (const Word& w : words) {
    bool match = false;
    switch (w.kind) {
      case Word::Kind::kAll:
        match = true;
        break;
      case Word::Kind::kNone:
        break;
      case Word::Kind::kFields:
        match = FieldMatches(w.fields[0], values[0]) &&
                FieldMatches(w.fields[1], values[1]) &&
                FieldMatches(w.fields[2], values[2]) &&
                FieldMatches(w.fields[3], values[3]);
        // Inversion covers the four fields together: it flips the answer for the whole mask, not
        // for each field.
        match = match != w.inverted;
        break;
      case Word::Kind::kText:
        if (length == 0) length = FormatAddressTo(address, text);
        match = WildcardMatch(w.pattern, std::string_view(text, length)) !=
                w.inverted;
        break;
    }
    if (match) result = !w.excludes;
  }
  return result;
}

// Narrows the lists by zone and net, then asks Matches about each one left. It may change the
// cache, so calls on one matcher must not overlap.
void RuleMatcher::Select(const NodeAddress& address,
                         std::vector<int>* selected) {
  selected->clear();
  for (int list : Candidates(address.zone, address.net)) {
    if (Matches(lists_[list], address)) selected->push_back(list);
  }
}

}  // namespace horax
