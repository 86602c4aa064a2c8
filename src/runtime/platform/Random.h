#pragma once

#include <cstdint>

namespace rt {

// The one random source of the game: uniform reals in [0, 1), the same sequence for the same seed
// on every machine (xoshiro256** seeded through splitmix64; no std distributions, whose output
// differs between standard libraries).
class Random {
 public:
  explicit Random(uint64_t seed = 1);
  void reseed(uint64_t seed);
  [[nodiscard]] double next();
  [[nodiscard]] uint64_t seed() const { return seed_; }

 private:
  uint64_t nextBits();
  uint64_t seed_;
  uint64_t state_[4];
};

}  // namespace rt
