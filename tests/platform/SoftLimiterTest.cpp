#include "runtime/platform/SoftLimiter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A sound as it leaves the limiter after going through the mixer alone.
int Passed(const rt::SoftLimiter& limiter, int sample) {
  return limiter.apply(rt::SoftLimiter::attenuate(static_cast<int16_t>(sample)));
}

TEST(SoftLimiterTest, QuietSoundsComeOutAtTheirOwnLevel) {
  rt::SoftLimiter limiter;
  // Up to the knee the headroom and the curve cancel, to within the rounding of the quarter.
  for (int sample = -16000; sample <= 16000; sample += 250) {
    EXPECT_NEAR(Passed(limiter, sample), sample, rt::SoftLimiter::kHeadroom) << sample;
  }
}

TEST(SoftLimiterTest, IsOddMonotonicAndNeverPastFullScale) {
  rt::SoftLimiter limiter;
  int previous = limiter.apply(-32768);
  EXPECT_GE(previous, -32767);
  for (int mixed = -32767; mixed <= 32767; ++mixed) {
    const int out = limiter.apply(static_cast<int16_t>(mixed));
    ASSERT_GE(out, previous) << mixed;
    ASSERT_EQ(out, -limiter.apply(static_cast<int16_t>(-mixed))) << mixed;
    previous = out;
  }
  EXPECT_LE(previous, 32767);
}

TEST(SoftLimiterTest, LoudSumsBendInsteadOfClipping) {
  rt::SoftLimiter limiter;
  // Up to four loud sounds in phase: the mixer holds their sum without clipping.
  const int single = rt::SoftLimiter::attenuate(30000);
  ASSERT_LE(single * 4, 32767);
  const int one = limiter.apply(static_cast<int16_t>(single));
  const int two = limiter.apply(static_cast<int16_t>(single * 2));
  const int four = limiter.apply(static_cast<int16_t>(single * 4));
  // Louder input still comes out louder, approaching full scale rather than cutting at it.
  EXPECT_LT(one, two);
  EXPECT_LT(two, four);
  EXPECT_LE(four, 32767);
  EXPECT_GT(four, 32000);
  // One loud sound alone is only gently compressed.
  EXPECT_LT(one, 30000);
  EXPECT_GT(one, 24000);
}

TEST(SoftLimiterTest, ProcessesABufferInPlace) {
  rt::SoftLimiter limiter;
  int16_t buffer[] = {0, 1000, -1000, 20000, -20000, 32767, -32768};
  int16_t expected[std::size(buffer)];
  for (std::size_t i = 0; i < std::size(buffer); ++i) expected[i] = limiter.apply(buffer[i]);
  limiter.apply(buffer, std::size(buffer));
  for (std::size_t i = 0; i < std::size(buffer); ++i) EXPECT_EQ(buffer[i], expected[i]) << i;
}

}  // namespace
