/*
 * Checks a frame counter that measures the gap between frames and publishes a frame count when a
 * second closes. The tests move the fixture's clock by hand, call getFtime once per frame and read
 * the public fields: ftime is in seconds, while secs, the start of the current window, is in
 * milliseconds.
 */
#include "game/Utils/Tick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameTestSupport.h"

namespace game {
namespace {

class TickTest : public gametest::GameTest {};

TEST_F(TickTest, ItsSecondStartsWhenItIsMade) {
  env.clock.set(1234);
  Tick tick;
  EXPECT_EQ(tick.secs, 1234);
  EXPECT_EQ(tick.fps, 0u);
  EXPECT_EQ(tick.fps_txt, 0u);
  EXPECT_EQ(tick.ftime, 0);
}

TEST_F(TickTest, FrameTimeIsTheGapSinceTheLastFrameInSeconds) {
  env.clock.set(500);
  Tick tick;
  tick.Reset();
  env.clock.advance(40);
  tick.getFtime();
  EXPECT_DOUBLE_EQ(tick.ftime, 0.04);
  EXPECT_EQ(tick.fps, 1u);
  env.clock.advance(125);
  tick.getFtime();
  EXPECT_DOUBLE_EQ(tick.ftime, 0.125);
}

struct CloseCase {
  double elapsed;
  bool closes;
};

TEST_F(TickTest, ASecondClosesOnlyStrictlyAfterAThousandMilliseconds) {
  const CloseCase cases[] = {{999, false}, {1000, false}, {1001, true}, {2500, true}};
  for (const CloseCase& c : cases) {
    env.clock.set(10000);
    Tick tick;
    tick.Reset();
    for (int i = 0; i < 3; ++i) tick.getFtime();  // three frames at the window's start
    env.clock.advance(c.elapsed);
    tick.getFtime();
    SCOPED_TRACE(c.elapsed);
    if (c.closes) {
      // The closing frame belongs to the second it closes: three at the start plus this one make
      // 4, and the new count starts at 0. At 2500 ms still only one second closes.
      EXPECT_EQ(tick.fps_txt, 4u);
      EXPECT_EQ(tick.fps, 0u);
      EXPECT_EQ(tick.secs, 11000);  // moved on by exactly one second, not to the clock
    } else {
      EXPECT_EQ(tick.fps_txt, 0u);
      EXPECT_EQ(tick.fps, 4u);
      EXPECT_EQ(tick.secs, 10000);
    }
  }
}

TEST_F(TickTest, AfterAStallEachFrameClosesOneSecondWithACountOfOne) {
  Tick tick;
  tick.Reset();
  env.clock.advance(4500);
  std::vector<uint32_t> published;
  std::vector<uint32_t> counted;
  for (int i = 0; i < 6; ++i) {
    tick.getFtime();
    published.push_back(tick.fps_txt);
    counted.push_back(tick.fps);
    env.clock.advance(10);
  }
  // Seconds close at the first four frames (4500 > 1000, 3510 > 1000, ...), each publishing one
  // frame; then the window has caught up and the frames count towards the next second.
  EXPECT_EQ(published, (std::vector<uint32_t>{1, 1, 1, 1, 1, 1}));
  // The fifth frame comes at 4540 with the window at 4000, and 540 is not above 1000, so it is
  // counted.
  EXPECT_EQ(counted, (std::vector<uint32_t>{0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(tick.secs, 4000);
}

TEST_F(TickTest, ResetStartsOverFromTheClock) {
  Tick tick;
  env.clock.advance(3000);
  // Closes a second, leaving secs at 1000 and fps_txt at 1, so that Reset has something to clear.
  tick.getFtime();
  tick.Reset();
  EXPECT_EQ(tick.secs, 3000);
  EXPECT_EQ(tick.fps, 0u);
  EXPECT_EQ(tick.fps_txt, 0u);
  EXPECT_EQ(tick.ftime, 0);
  env.clock.advance(20);
  tick.getFtime();
  EXPECT_DOUBLE_EQ(tick.ftime, 0.02);
}

}  // namespace
}  // namespace game
