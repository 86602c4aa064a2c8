/*
 * Compares the random generator draw by draw with a plain reference implementation, then checks
 * what a caller relies on: repeatable sequences, distinct seeds, values from 0 up to but not
 * including 1, and an even spread. The seeding step of the reference is itself held against known
 * outputs.
 */
#include "runtime/platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The published generators, written out plainly, so that the sequence is pinned to the
// algorithm rather than to whatever the class happens to produce.
class ReferenceXoshiro256StarStar {
 public:
  explicit ReferenceXoshiro256StarStar(uint64_t seed) {
    uint64_t x = seed;
    // x is passed by reference and moves on with each call, so the four words differ even for seed
    // 0.
    for (auto& word : s_) word = splitMix64(x);
  }
  static uint64_t splitMix64(uint64_t& x) {
    x += 0x9e3779b97f4a7c15ULL;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken now because s_[1] is overwritten below before t is used.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

 private:
  // k must stay within 1 to 63; with 0 the right shift would be by 64, which is undefined.
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::array<uint64_t, 4> s_{};
};

TEST(RandomTest, FollowsXoshiro256StarStarSeededBySplitMix64) {
  for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{42}, ~uint64_t{0}}) {
    rt::Random random(seed);
    ReferenceXoshiro256StarStar reference(seed);
    for (int i = 0; i < 1000; ++i) {
      // Dropping 11 bits leaves 53, as many as a double holds exactly, so the division by 2^53
      // does not round and the largest result is 1 - 2^-53. That is why an exact comparison works.
      const double expected = static_cast<double>(reference.next() >> 11) / 9007199254740992.0;
      ASSERT_EQ(random.next(), expected) << "seed " << seed << ", draw " << i;
    }
  }
}

TEST(RandomTest, ReferenceSeedingMatchesThePublishedSplitMix64Outputs) {
  // Widely published first outputs of splitmix64 from state 0; they vouch for the reference.
  uint64_t state = 0;
  EXPECT_EQ(ReferenceXoshiro256StarStar::splitMix64(state), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(ReferenceXoshiro256StarStar::splitMix64(state), 0x6e789e6aa1b965f4ULL);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
  rt::Random a(7);
  rt::Random b(7);
  std::vector<double> first;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.next());
    EXPECT_EQ(first.back(), b.next());
  }
  a.reseed(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), first[static_cast<std::size_t>(i)]);
  EXPECT_EQ(a.seed(), 7u);
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
  rt::Random a(1);
  rt::Random b(2);
  int equal = 0;
  for (int i = 0; i < 100; ++i) equal += a.next() == b.next() ? 1 : 0;
  EXPECT_EQ(equal, 0);
}

TEST(RandomTest, StaysInTheUnitIntervalAndSpreadsEvenly) {
  rt::Random random(12345);
  constexpr int kDraws = 200000;
  constexpr int kBuckets = 20;
  std::array<int, kBuckets> counts{};
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double value = random.next();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    // Multiples of 2^-53 exactly.
    ASSERT_EQ(std::ldexp(value, 53), std::floor(std::ldexp(value, 53)));
    sum += value;
    // The assertions above keep the index within 0 to 19: 0.37 gives 7.4 and lands in bucket 7.
    ++counts[static_cast<std::size_t>(value * kBuckets)];
  }
  // The mean of this many uniform draws typically strays by about 0.00065, so 0.005 is a wide
  // margin.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
  double chiSquare = 0;
  const double expected = static_cast<double>(kDraws) / kBuckets;
  for (int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
  // 19 degrees of freedom: 43.8 is the 0.1 % tail.
  EXPECT_LT(chiSquare, 43.8);
}

}  // namespace
