// Address masks: "ALL", "!ALL", patterns with "*" and "?", "!" in front to
// exclude; abbreviated patterns are completed from the own address.
#ifndef HORAX_ADDRESS_MASK_H_
#define HORAX_ADDRESS_MASK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "address/address.h"
#include "runtime/event_log.h"

namespace horax {

// Completes a mask to [!]zone:net/node.point, upper-cased: a missing zone or
// net comes from `defaults`, a missing node only when "." stands where it
// would begin, a missing point is 0. Wildcards are copied as they are.
std::string ExpandMask(std::string_view mask, const NodeAddress& defaults);

// True when the mask selects the address text, both completed from `own`;
// writes the comparison to `detail_log` unless that is null ("ALL" and
// "!ALL" are answered without a line).
bool MatchMask(std::string_view mask, std::string_view address_text,
               const NodeAddress& own, EventLog* detail_log);

// How one field of an address is tested, as a completed mask's field
// compares with the field's decimal text.
struct FieldTest {
  enum class Kind : std::uint8_t {
    kAny,       // stars only: every field
    kNumber,    // digits: the one number whose text they are
    kNever,     // no field: empty, letters, a leading zero, over 65535
    kWildcard,  // "*" and "?" among digits: compared with the digits
  };
  Kind kind = Kind::kAny;
  std::uint16_t number = 0;  // kNumber
  std::string pattern;       // kWildcard
};

// A mask list taken apart and completed once, to be matched against many
// addresses.
struct MaskWord {
  enum class Kind { kAll, kNone, kPattern };
  Kind kind = Kind::kPattern;
  bool excludes = false;  // the list word began with "!"
  bool inverted = false;  // the mask itself began with "!" as well
  std::string expanded;   // the completed mask without its "!"
  std::string pattern;    // what is compared: `expanded` up to a zero byte
  // A pattern with exactly one ":", "/" and "." in that order can match an
  // address text only separator on separator: it is compared field by
  // field (zone, net, node, point), on the numbers themselves.
  bool by_fields = false;
  FieldTest fields[4];
  // The end of its "Compared" log line, from " with mask " on, for either
  // result.
  std::string line_end[2];
};

struct MaskList {
  std::string text;  // the list as given, for the log
  std::vector<MaskWord> words;
  // The end of its "Serching" log line, from " in " on, for either result.
  std::string line_end[2];
};

MaskList CompileMaskList(std::string_view mask_list, const NodeAddress& own);

// True when the list selects the address text: every word is tried, the
// last one that matches decides, an excluding word can only say no. Writes
// each comparison and the search to `detail_log` unless that is null.
// Masks and address text are completed from `own`.
bool MatchMaskList(std::string_view mask_list, std::string_view address_text,
                   const NodeAddress& own, EventLog* detail_log);
// The same for a compiled list and an address text as FormatAddress writes
// it, which completion leaves as it is.
bool MatchMaskList(const MaskList& list, std::string_view address_text,
                   EventLog* detail_log);
// The same for the address itself, compared as its text FormatAddress(
// address) would be, with the same lines in `detail_log`; the words that
// are compared field by field need no text.
bool MatchMaskList(const MaskList& list, const NodeAddress& address,
                   EventLog* detail_log);

// True when a field of that value passes the test.
bool WildcardFieldMatches(const FieldTest& test, std::uint16_t value);
inline bool FieldMatches(const FieldTest& test, std::uint16_t value) {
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
  return WildcardFieldMatches(test, value);
}

// A mask word as the list reads it, completed, its "!" in front: "ALL",
// "!2:5020/1000.0", "!!2:5020/*.0".
std::string MaskWordText(const MaskWord& word);

}  // namespace horax

#endif  // HORAX_ADDRESS_MASK_H_
