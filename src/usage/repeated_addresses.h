// Addresses that HORAX.DAT holds more than once (HORAX never writes that,
// but a damaged or joined file may hold it; HORAX then reads and updates
// the first record only, and its group sums count them all). Found in two
// passes over the records with memory that does not grow with them: the
// first pass notes every address in a fixed filter of bits and keeps the
// few that may have come before; the second knows them for sure.
#ifndef HORAX_USAGE_REPEATED_ADDRESSES_H_
#define HORAX_USAGE_REPEATED_ADDRESSES_H_

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "address/address.h"

namespace horax {

class RepeatedAddresses {
 public:
  // A filter of 2^words_log words of 64 bits: 2^17 (1 MiB) keeps few to
  // look at again up to a million addresses; a smaller one, for fewer
  // addresses, stays in the processor's cache.
  explicit RepeatedAddresses(int words_log = 17);
  // The size for a file of `records` records, when memory may grow with
  // them.
  static int WordsLogFor(std::uint64_t records);

  // The first pass, record by record.
  void Note(const NodeAddress& address);
  // The second pass, over the same records in the same order (or over all
  // records of some addresses): true when the address came before.
  bool Repeats(const NodeAddress& address);

  // Addresses the first pass could not rule out: small unless the file
  // holds many repeats.
  std::size_t maybe() const { return maybe_.size(); }

 private:
  int words_log_;
  std::vector<std::uint64_t> bits_;
  std::unordered_set<std::uint64_t> maybe_;
  // The addresses of maybe_ in a small filter of their own, which answers
  // for nearly every address of the second pass without a look into it.
  std::vector<std::uint64_t> maybe_bits_;
  std::unordered_set<std::uint64_t> seen_;
};

}  // namespace horax

#endif  // HORAX_USAGE_REPEATED_ADDRESSES_H_
