/*
 * Checks the two clocks, both read in whole milliseconds. VirtualClock moves only when advance or
 * set is called, keeps fractions between steps and truncates only when read. RealClock runs by
 * itself, so its test allows ranges instead of exact values.
 */
#include "runtime/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

TEST(VirtualClockTest, StartsAtZeroAndTruncatesTheReading) {
  rt::VirtualClock clock;
  EXPECT_EQ(clock.millisecondsSinceStart(), 0);
  clock.advance(41.9);
  EXPECT_EQ(clock.millisecondsSinceStart(), 41);
  // Fractions add up across steps: 41.9 + 0.2 is 42.1 and reads 42. Truncating each step would
  // stay at 41.
  clock.advance(0.2);
  EXPECT_EQ(clock.millisecondsSinceStart(), 42);
  EXPECT_DOUBLE_EQ(clock.exactMilliseconds(), 42.1);
}

// At 24 fps a step is 41.666... ms and frame 3 must read 125. A plain running sum may land a hair
// below a whole number and truncate to one less.
TEST(VirtualClockTest, FrameStepsDoNotDriftAtCommonFrameRates) {
  for (int fps : {24, 30, 60, 12, 25}) {
    rt::VirtualClock clock;
    const double step = 1000.0 / fps;
    for (int64_t frame = 1; frame <= 200000; ++frame) {
      clock.advance(step);
      // Exact: the whole milliseconds in frame * 1000 / fps.
      const int64_t expected = frame * 1000 / fps;
      if (clock.millisecondsSinceStart() != expected) {
        ADD_FAILURE() << fps << " fps, frame " << frame << ": read "
                      << clock.millisecondsSinceStart() << ", expected " << expected;
        // One report per rate is enough, since later frames would likely repeat the same error.
        break;
      }
    }
  }
}

TEST(VirtualClockTest, SetReplacesTheTime) {
  rt::VirtualClock clock;
  clock.advance(1000.0 / 24);
  clock.set(5000.75);
  EXPECT_EQ(clock.millisecondsSinceStart(), 5000);
  clock.advance(0.25);
  EXPECT_EQ(clock.millisecondsSinceStart(), 5001);
}

// The reading is the low 32 bits of the whole milliseconds: 2147483648.5 reads as the lowest
// int32_t, and 2^32 + 10 reads as 10.
TEST(VirtualClockTest, WrapsLikeASigned32BitNumber) {
  rt::VirtualClock clock;
  clock.set(2147483647.5);
  EXPECT_EQ(clock.millisecondsSinceStart(), 2147483647);
  clock.advance(1.0);
  EXPECT_EQ(clock.millisecondsSinceStart(), -2147483647 - 1);
  clock.set(4294967296.0 + 10.0);
  EXPECT_EQ(clock.millisecondsSinceStart(), 10);
}

// A NaN or infinity let into the running time would spoil later readings, so such calls leave it
// at 100.
TEST(VirtualClockTest, IgnoresNonFiniteTimes) {
  rt::VirtualClock clock;
  clock.set(100);
  clock.advance(std::numeric_limits<double>::quiet_NaN());
  clock.advance(std::numeric_limits<double>::infinity());
  clock.set(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(clock.millisecondsSinceStart(), 100);
}

TEST(RealClockTest, MovesForwardFromZero) {
  rt::RealClock clock;
  const int32_t first = clock.millisecondsSinceStart();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int32_t second = clock.millisecondsSinceStart();
  // One millisecond of slack below the 20 slept.
  EXPECT_GE(second - first, 19);
}

}  // namespace
