// Masks and addresses as the input: completion, list matching, and the
// wildcard comparison against a plain dynamic-programming reference.
#include <string_view>

#include "address/mask.h"
#include "address/wildcard.h"
#include "fuzz_node.h"

namespace {

// Reference: whole-text match of "*" and "?" patterns, texts ending at a
// zero byte.
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
  // Without a zero byte find returns npos, and substr then keeps the whole text.
  pattern = pattern.substr(0, pattern.find('\0'));
  text = text.substr(0, text.find('\0'));
  // row[j] tells whether the pattern read so far matches exactly the first j characters; the empty
  // pattern matches only j = 0.
  std::vector<bool> row(text.size() + 1, false);
  row[0] = true;
  for (char p : pattern) {
    std::vector<bool> next(text.size() + 1, false);
    if (p == '*') {
      bool any = false;
      for (std::size_t j = 0; j <= text.size(); ++j) {
        // A star takes any run, even an empty one, so a match at j carries on to all longer
        // prefixes: 0, 1, 0 becomes 0, 1, 1.
        any = any || row[j];
        next[j] = any;
      }
    } else {
      // Starts at 1 because these characters each consume one of the text, so next[0] stays false.
      for (std::size_t j = 1; j <= text.size(); ++j) {
        next[j] = row[j - 1] && (p == '?' || p == text[j - 1]);
      }
    }
    row.swap(next);
  }
  return row[text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<std::string> pieces = horax::SplitInput(data, size, 2);
  const std::string& masks = pieces[0];
  const std::string& text = pieces[1];
  // Bounds the reference, whose work grows with the product of both lengths.
  if (masks.size() > 600 || text.size() > 600) return 0;

  if ((horax::WildcardCompare(masks, text) == 0) !=
      ReferenceMatch(masks, text)) {
    std::abort();
  }
  horax::FuzzRun fuzz;
  horax::EventLog log(fuzz.files, fuzz.clock);
  if (log.Open("HORAX.LOG") != horax::kOk) std::abort();
  const horax::NodeAddress own{2, 5020, 9999, 0};
  std::string expanded = horax::ExpandMask(masks, own);
  if (expanded.size() > 255) std::abort();
  horax::MatchMask(masks, text, own, &log);
  horax::MatchMaskList(masks, text, own, &log);
  log.Close();
  return 0;
}
