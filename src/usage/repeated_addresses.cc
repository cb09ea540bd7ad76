// A filter of bits for the first pass, sets of the few for the second.
#include "usage/repeated_addresses.h"

#include "usage/list_entries.h"

namespace horax {
namespace {

// Three bits of one word an address, so that noting an address costs one
// access to memory. With six addresses to a word about one in seventy is
// looked at again: a file of 200,000 distinct addresses and 2^17 words
// leaves about 1,300, one of 1,000,000 about 27,000.
constexpr int kProbes = 3;

// The filter of the few that may repeat: 2^15 bits (4 KiB), from the top
// bits of the hash, which the first filter uses last.
constexpr int kMaybeShift = 64 - 15;

std::uint64_t Mix(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

RepeatedAddresses::RepeatedAddresses(int words_log)
    : words_log_(words_log),
      bits_(std::size_t{1} << words_log, 0),
      maybe_bits_(std::size_t{1} << (64 - kMaybeShift - 6), 0) {}

int RepeatedAddresses::WordsLogFor(std::uint64_t records) {
  int words_log = 10;
  while (words_log < 17 && (std::uint64_t{6} << words_log) < records) {
    ++words_log;
  }
  return words_log;
}

void RepeatedAddresses::Note(const NodeAddress& address) {
  const std::uint64_t key = AddressKey(address);
  std::uint64_t hash = Mix(key);
  std::uint64_t& word = bits_[hash & (bits_.size() - 1)];
  hash >>= words_log_;
  std::uint64_t mask = 0;
  for (int i = 0; i < kProbes; ++i, hash >>= 6) {
    mask |= std::uint64_t{1} << (hash & 63);
  }
  if ((word & mask) == mask) {
    maybe_.insert(key);
    const std::uint64_t bit = Mix(key) >> kMaybeShift;
    maybe_bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  word |= mask;
}

bool RepeatedAddresses::Repeats(const NodeAddress& address) {
  if (maybe_.empty()) return false;
  const std::uint64_t key = AddressKey(address);
  const std::uint64_t bit = Mix(key) >> kMaybeShift;
  if ((maybe_bits_[bit >> 6] & std::uint64_t{1} << (bit & 63)) == 0) {
    return false;
  }
  if (maybe_.count(key) == 0) return false;
  return !seen_.insert(key).second;
}

}  // namespace horax
