#include "runtime/platform/Random.h"

namespace rt {

namespace {

uint64_t RotateLeft(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// splitmix64: spreads any seed, 0 included, over a state that xoshiro accepts.
uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(uint64_t seed) : seed_(seed), state_{} {
  reseed(seed);
}

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  uint64_t mixer = seed;
  for (uint64_t& word : state_) word = SplitMix64(mixer);
}

double Random::next() {
  // The top 53 bits fill a double's mantissa exactly: multiples of 2^-53 in [0, 1).
  return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

uint64_t Random::nextBits() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t shifted = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= shifted;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

}  // namespace rt
