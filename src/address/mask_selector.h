// Which of many mask lists select an address, for a reader that asks it of
// every record of a large HORAX.DAT. Each list answers as MatchMaskList
// does; the zone and net of an address are compared once for all the
// addresses of that net: what is left of each list there is the words that
// can still match and what they ask of the node and point.
#ifndef HORAX_ADDRESS_MASK_SELECTOR_H_
#define HORAX_ADDRESS_MASK_SELECTOR_H_

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "address/address.h"
#include "address/mask.h"

namespace horax {

class MaskSelector {
 public:
  // The lists must outlive the selector.
  explicit MaskSelector(std::vector<const MaskList*> lists);

  // Sets *selected to the indices of the lists that select the address, in
  // order.
  void Select(const NodeAddress& address, std::vector<int>* selected);

 private:
  // The answers of a "*" and "?" field test, for the values asked so far:
  // nodes and points repeat across the nets.
  struct Answers {
    std::array<std::uint64_t, 1024> known{};
    std::array<std::uint64_t, 1024> yes{};
  };
  // A word of a list as it stands in one zone and net.
  struct Test {
    enum class Kind : std::uint8_t {
      kAlways,  // "ALL", or an inverted mask whose zone or net differs
      kFields,  // the mask's node and point decide
      kText,    // a mask compared as a whole text
    };
    const MaskWord* word = nullptr;
    Kind kind = Kind::kAlways;
    // kFields: the answers of the node's and the point's test, where they
    // are "*" and "?" tests.
    Answers* answers[2] = {nullptr, nullptr};
  };
  // The lists that can select an address of a zone and net, each with its
  // tests tests[first] to tests[end - 1], its words in order.
  struct NetList {
    int list = 0;
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    bool always = false;  // it selects every address of the net
  };
  struct Net {
    std::vector<NetList> lists;
    std::vector<Test> tests;
  };

  const Net& NetOf(std::uint16_t zone, std::uint16_t net);
  Net MakeNet(std::uint16_t zone, std::uint16_t net);
  Answers* AnswersOf(const FieldTest& test);
  static bool Passes(const FieldTest& test, Answers* answers,
                     std::uint16_t value);

  std::vector<const MaskList*> lists_;
  std::unordered_map<std::uint32_t, Net> nets_;
  // For the first few "*" and "?" tests of nodes and points.
  std::unordered_map<const FieldTest*, std::unique_ptr<Answers>> answers_;
  std::size_t cached_tests_ = 0;  // the map is emptied when it holds many
  // The nets asked for last, by a few bits of their key: records of a few
  // nets in turn find theirs without a look into the map.
  struct Recent {
    std::uint32_t key = 0;
    const Net* net = nullptr;
  };
  Recent recent_[64];
};

}  // namespace horax

#endif  // HORAX_ADDRESS_MASK_SELECTOR_H_
