// Mask lists taken apart for the zone and net of an address.
#include "address/mask_selector.h"

#include <algorithm>
#include <utility>

#include "address/wildcard.h"

namespace horax {
namespace {

// The most tests kept for the nets met so far: far more than a node's rules
// need for all its nets, and little memory.
constexpr std::size_t kMostCachedTests = 1 << 16;

// The most "*" and "?" tests whose answers are kept (16 KiB each).
constexpr std::size_t kMostAnswered = 64;

}  // namespace

MaskSelector::MaskSelector(std::vector<const MaskList*> lists)
    : lists_(std::move(lists)) {}

MaskSelector::Answers* MaskSelector::AnswersOf(const FieldTest& test) {
  if (test.kind != FieldTest::Kind::kWildcard) return nullptr;
  auto it = answers_.find(&test);
  if (it != answers_.end()) return it->second.get();
  if (answers_.size() >= kMostAnswered) return nullptr;
  return answers_.emplace(&test, std::make_unique<Answers>())
      .first->second.get();
}

bool MaskSelector::Passes(const FieldTest& test, Answers* answers,
                          std::uint16_t value) {
  if (answers == nullptr) return FieldMatches(test, value);
  const std::uint64_t bit = std::uint64_t{1} << (value & 63);
  const std::size_t word = value >> 6;
  if ((answers->known[word] & bit) == 0) {
    answers->known[word] |= bit;
    if (WildcardFieldMatches(test, value)) answers->yes[word] |= bit;
  }
  return (answers->yes[word] & bit) != 0;
}

MaskSelector::Net MaskSelector::MakeNet(std::uint16_t zone,
                                        std::uint16_t net) {
  Net result;
  std::vector<Test> words;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    words.clear();
    for (const MaskWord& word : lists_[i]->words) {
      Test test{&word, Test::Kind::kAlways, {nullptr, nullptr}};
      switch (word.kind) {
        case MaskWord::Kind::kAll:
          break;
        case MaskWord::Kind::kNone:
          continue;  // matches nothing
        case MaskWord::Kind::kPattern:
          if (!word.by_fields) {
            test.kind = Test::Kind::kText;
          } else if (!FieldMatches(word.fields[0], zone) ||
                     !FieldMatches(word.fields[1], net)) {
            if (!word.inverted) continue;  // matches nothing here
          } else if (word.fields[2].kind != FieldTest::Kind::kAny ||
                     word.fields[3].kind != FieldTest::Kind::kAny) {
            test.kind = Test::Kind::kFields;
            test.answers[0] = AnswersOf(word.fields[2]);
            test.answers[1] = AnswersOf(word.fields[3]);
          } else if (word.inverted) {
            continue;  // matches every address here, so its "!" none
          }
          break;
      }
      // The last word that matches decides: a word that always matches
      // makes those before it count for nothing.
      if (test.kind == Test::Kind::kAlways) words.clear();
      words.push_back(test);
    }
    // A list selects only through a word without "!".
    if (std::none_of(words.begin(), words.end(),
                     [](const Test& t) { return !t.word->excludes; })) {
      continue;
    }
    const auto first = static_cast<std::uint32_t>(result.tests.size());
    result.tests.insert(result.tests.end(), words.begin(), words.end());
    const bool always = words.size() == 1 &&
                        words[0].kind == Test::Kind::kAlways &&
                        !words[0].word->excludes;
    result.lists.push_back({static_cast<int>(i), first,
                            static_cast<std::uint32_t>(result.tests.size()),
                            always});
  }
  return result;
}

const MaskSelector::Net& MaskSelector::NetOf(std::uint16_t zone,
                                             std::uint16_t net) {
  const std::uint32_t key = std::uint32_t{zone} << 16 | net;
  Recent& recent = recent_[(key ^ key >> 7 ^ key >> 16) % std::size(recent_)];
  if (recent.net != nullptr && recent.key == key) return *recent.net;
  auto it = nets_.find(key);
  if (it == nets_.end()) {
    Net made = MakeNet(zone, net);
    cached_tests_ += made.tests.size() + made.lists.size();
    if (cached_tests_ > kMostCachedTests) {
      nets_.clear();
      for (Recent& r : recent_) r = Recent();
      cached_tests_ = made.tests.size() + made.lists.size();
    }
    it = nets_.emplace(key, std::move(made)).first;
  }
  recent = {key, &it->second};
  return it->second;
}

void MaskSelector::Select(const NodeAddress& address,
                          std::vector<int>* selected) {
  selected->clear();
  const Net& net = NetOf(address.zone, address.net);
  char text[kMaxAddressText];
  std::size_t length = 0;  // formatted when a word needs the text
  for (const NetList& list : net.lists) {
    if (list.always) {
      selected->push_back(list.list);
      continue;
    }
    // From the list's last word back to the first that matches.
    for (std::uint32_t at = list.end; at > list.first; --at) {
      const Test& t = net.tests[at - 1];
      bool match = true;
      if (t.kind == Test::Kind::kFields) {
        match = (Passes(t.word->fields[2], t.answers[0], address.node) &&
                 Passes(t.word->fields[3], t.answers[1], address.point)) !=
                t.word->inverted;
      } else if (t.kind == Test::Kind::kText) {
        if (length == 0) length = FormatAddressTo(address, text);
        match = WildcardMatch(t.word->pattern,
                              std::string_view(text, length)) !=
                t.word->inverted;
      }
      if (match) {
        if (!t.word->excludes) selected->push_back(list.list);
        break;
      }
    }
  }
}

}  // namespace horax
