// A filter of bits for the first pass, sets of the few for the second.
#include "usage/repeated_addresses.h"

#include "usage/list_entries.h"

namespace horax {
namespace {

// 2^17 words of 64 bits (1 MiB), and three bits of one word an address, so
// that noting an address costs one access to memory: a file of 200,000
// distinct addresses leaves about 1,300 to look at again, one of 1,000,000
// about 27,000.
constexpr int kWordsLog = 17;
constexpr std::uint64_t kWords = std::uint64_t{1} << kWordsLog;
constexpr int kProbes = 3;

std::uint64_t Mix(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ULL;
  key ^= key >> 33;
  return key;
}

}  // namespace

RepeatedAddresses::RepeatedAddresses() : bits_(kWords, 0) {}

void RepeatedAddresses::Note(const NodeAddress& address) {
  const std::uint64_t key = AddressKey(address);
  std::uint64_t hash = Mix(key);
  std::uint64_t& word = bits_[hash & (kWords - 1)];
  hash >>= kWordsLog;
  std::uint64_t mask = 0;
  for (int i = 0; i < kProbes; ++i, hash >>= 6) {
    mask |= std::uint64_t{1} << (hash & 63);
  }
  if ((word & mask) == mask) maybe_.insert(key);
  word |= mask;
}

bool RepeatedAddresses::Repeats(const NodeAddress& address) {
  if (maybe_.empty()) return false;
  const std::uint64_t key = AddressKey(address);
  if (maybe_.count(key) == 0) return false;
  return !seen_.insert(key).second;
}

}  // namespace horax
