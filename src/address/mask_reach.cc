// Masks run against every address at once: the wildcard pattern as a small
// automaton of positions, walked together with an automaton of the address
// texts.
#include "address/mask_reach.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>

namespace horax {
namespace {

// The state of the address automaton: the field being read (0 zone, 1 net,
// 2 node, 3 point) and how far its number has come: nothing yet, a "0"
// (which must stand alone), or 1 to 5 digits compared with "65535".
constexpr int kFieldStates = 2 + 5 * 3;
constexpr std::string_view kLargest = "65535";
constexpr char kSeparators[] = {':', '/', '.'};
constexpr std::string_view kAlphabet = "0123456789:/.";

enum Order { kLess = 0, kEqual = 1, kGreater = 2 };

Order Compare(char a, char b) {
  return a < b ? kLess : (a == b ? kEqual : kGreater);
}

// A field that could end here: it holds a number from 0 to 65535.
bool FieldComplete(int field_state) {
  if (field_state == 0) return false;
  if (field_state == 1) return true;
  int digits = (field_state - 2) / 3 + 1;
  int order = (field_state - 2) % 3;
  return digits < 5 || order != kGreater;
}

// The state after `c`, or -1 when no address text goes on with it.
int Step(int state, char c) {
  int field = state / kFieldStates;
  int fs = state % kFieldStates;
  if (c >= '0' && c <= '9') {
    if (fs == 0) {
      return field * kFieldStates +
             (c == '0' ? 1 : 2 + Compare(c, kLargest[0]));
    }
    if (fs == 1) return -1;  // no leading zeros
    int digits = (fs - 2) / 3 + 1;
    int order = (fs - 2) % 3;
    if (digits == 5) return -1;
    if (order == kEqual) order = Compare(c, kLargest[digits]);
    return field * kFieldStates + 2 + digits * 3 + order;
  }
  if (field < 3 && c == kSeparators[field] && FieldComplete(fs)) {
    return (field + 1) * kFieldStates;
  }
  return -1;
}

bool Accepting(int state) {
  return state / kFieldStates == 3 && FieldComplete(state % kFieldStates);
}

// Positions of the pattern, with every run of stars at a position passed
// over as well (a star may match nothing).
void AddWithStars(std::string_view pattern, std::size_t pos,
                  std::vector<char>& set) {
  for (;;) {
    set[pos] = 1;
    if (pos >= pattern.size() || pattern[pos] != '*') return;
    ++pos;
  }
}

// The positions after reading `c` from `from`.
std::vector<char> Advance(std::string_view pattern,
                          const std::vector<char>& from, char c) {
  std::vector<char> to(pattern.size() + 1, 0);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!from[i]) continue;
    if (pattern[i] == '*') {
      AddWithStars(pattern, i, to);
    } else if (pattern[i] == '?' || pattern[i] == c) {
      AddWithStars(pattern, i + 1, to);
    }
  }
  return to;
}

// Walks the sets of pattern positions together with the address automaton;
// `stop` says whether a pair answers the question. Gives up (false) after
// `budget` pairs.
template <typename Stop>
bool Reaches(std::string_view pattern, Stop stop, std::size_t budget,
             bool* settled) {
  std::vector<char> start(pattern.size() + 1, 0);
  AddWithStars(pattern, 0, start);
  std::set<std::pair<std::vector<char>, int>> seen;
  std::deque<std::pair<std::vector<char>, int>> queue;
  queue.emplace_back(start, 0);
  seen.insert(queue.back());
  *settled = true;
  while (!queue.empty()) {
    auto [positions, state] = std::move(queue.front());
    queue.pop_front();
    if (stop(positions, state)) return true;
    for (char c : kAlphabet) {
      int next = Step(state, c);
      if (next < 0) continue;
      std::pair<std::vector<char>, int> pair(Advance(pattern, positions, c),
                                             next);
      if (seen.insert(pair).second) {
        if (seen.size() > budget) {
          *settled = false;
          return false;
        }
        queue.push_back(std::move(pair));
      }
    }
  }
  return false;
}

constexpr std::size_t kBudget = 20000;

// Decimal numbers of the fields of a completed mask that are plain numbers.
void CollectNumbers(std::string_view expanded,
                    std::vector<std::uint16_t> (&fields)[4]) {
  std::size_t field = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= expanded.size() && field < 4; ++i) {
    bool end = i == expanded.size() ||
               (field < 3 && expanded[i] == kSeparators[field]);
    if (!end) continue;
    std::string_view piece = expanded.substr(start, i - start);
    if (!piece.empty() && piece.size() <= 5 &&
        std::all_of(piece.begin(), piece.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      unsigned value = 0;
      for (char c : piece) value = value * 10 + static_cast<unsigned>(c - '0');
      if (value <= 65535) {
        fields[field].push_back(static_cast<std::uint16_t>(value));
      }
    }
    ++field;
    start = i + 1;
  }
}

// The values in order, each once, at most `limit` of them.
std::vector<std::uint16_t> Distinct(const std::vector<std::uint16_t>& values,
                                    std::size_t limit) {
  std::vector<std::uint16_t> result;
  for (std::uint16_t v : values) {
    if (result.size() == limit) break;
    if (std::find(result.begin(), result.end(), v) == result.end()) {
      result.push_back(v);
    }
  }
  return result;
}

}  // namespace

bool PatternMatchesSomeAddress(std::string_view pattern) {
  bool settled = true;
  return Reaches(
             pattern,
             [&](const std::vector<char>& positions, int state) {
               return Accepting(state) && positions[pattern.size()];
             },
             kBudget, &settled) ||
         !settled;  // unsettled: assume it can
}

bool PatternMatchesEveryAddress(std::string_view pattern) {
  bool settled = true;
  bool missed = Reaches(
      pattern,
      [&](const std::vector<char>& positions, int state) {
        return Accepting(state) && !positions[pattern.size()];
      },
      kBudget, &settled);
  return settled && !missed;
}

bool SelectsNoAddress(const MaskList& list) {
  for (const MaskWord& word : list.words) {
    if (word.excludes) continue;
    switch (word.kind) {
      case MaskWord::Kind::kAll:
        return false;
      case MaskWord::Kind::kNone:
        break;
      case MaskWord::Kind::kPattern:
        if (word.inverted || PatternMatchesSomeAddress(word.pattern)) {
          return false;
        }
        break;
    }
  }
  return true;
}

bool SelectsEveryAddress(const MaskList& list) {
  if (list.words.empty()) return false;
  const MaskWord& last = list.words.back();
  if (last.excludes) return false;
  if (last.kind == MaskWord::Kind::kAll) return true;
  return last.kind == MaskWord::Kind::kPattern && !last.inverted &&
         PatternMatchesEveryAddress(last.pattern);
}

std::optional<NodeAddress> AddressSelectedByNone(
    const std::vector<MaskList>& lists, const NodeAddress& own) {
  std::vector<std::uint16_t> named[4];
  for (const MaskList& list : lists) {
    for (const MaskWord& word : list.words) {
      CollectNumbers(word.expanded, named);
    }
  }
  auto candidates = [&](int field, std::initializer_list<std::uint16_t> first,
                        std::initializer_list<std::uint16_t> last) {
    std::vector<std::uint16_t> values(first);
    values.insert(values.end(), named[field].begin(), named[field].end());
    values.insert(values.end(), last);
    return Distinct(values, 12);
  };
  auto next = [](std::uint16_t v) { return static_cast<std::uint16_t>(v + 1); };
  const std::vector<std::uint16_t> zones =
      candidates(0, {own.zone}, {1, 2, 3, 4, 5, 6});
  const std::vector<std::uint16_t> nets =
      candidates(1, {own.net}, {next(own.net), 1});
  const std::vector<std::uint16_t> nodes =
      candidates(2, {1}, {next(own.node), 65535});
  const std::vector<std::uint16_t> points = candidates(3, {0, 1}, {});
  for (std::uint16_t point : points) {
    for (std::uint16_t zone : zones) {
      for (std::uint16_t net : nets) {
        for (std::uint16_t node : nodes) {
          NodeAddress address{zone, net, node, point};
          if (address == own) continue;
          bool selected = std::any_of(
              lists.begin(), lists.end(), [&](const MaskList& list) {
                return MatchMaskList(list, address, nullptr);
              });
          if (!selected) return address;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace horax
