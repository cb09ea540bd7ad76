// A filter of bits for the first pass, sets of the few for the second.
#include "usage/repeated_addresses.h"

#include "usage/list_entries.h"

namespace horax {
namespace {

// 2^23 bits (1 MiB) and three bits an address: a file of 200,000 distinct
// addresses leaves about 70 to look at again, one of 1,000,000 about 27,000.
constexpr int kBitsLog = 23;
constexpr std::uint64_t kBits = std::uint64_t{1} << kBitsLog;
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

RepeatedAddresses::RepeatedAddresses() : bits_(kBits / 64, 0) {}

void RepeatedAddresses::Note(const NodeAddress& address) {
  const std::uint64_t key = AddressKey(address);
  std::uint64_t hash = Mix(key);
  bool all_set = true;
  for (int i = 0; i < kProbes; ++i) {
    std::uint64_t bit = hash & (kBits - 1);
    hash = hash >> kBitsLog | hash << (64 - kBitsLog);
    std::uint64_t& word = bits_[bit / 64];
    std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    all_set = all_set && (word & mask) != 0;
    word |= mask;
  }
  if (all_set) maybe_.insert(key);
}

bool RepeatedAddresses::Repeats(const NodeAddress& address) {
  if (maybe_.empty()) return false;
  const std::uint64_t key = AddressKey(address);
  if (maybe_.count(key) == 0) return false;
  return !seen_.insert(key).second;
}

}  // namespace horax
