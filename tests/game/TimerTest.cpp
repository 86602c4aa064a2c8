/*
 * Checks a timer that adds up clock milliseconds when it is ticked while running. The tests move
 * the fixture's clock with Wait and then call onTick, since waiting alone leaves the count as it
 * was; several write durationMS and counterMS directly to reach a state without waiting. A timer
 * has lapsed only while it runs and its count has reached the duration.
 */
#include "game/Utils/Timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "GameTestSupport.h"

namespace game {
namespace {

class TimerTest : public gametest::GameTest {
 protected:
  void Wait(double ms) { env.clock.advance(ms); }
};

TEST_F(TimerTest, IsMadeStoppedAtZero) {
  Timer timer(2500);
  EXPECT_EQ(timer.durationMS, 2500u);
  EXPECT_EQ(timer.counterMS, 0u);
  EXPECT_FALSE(timer.isRunning);
  Wait(3000);
  timer.onTick();
  EXPECT_EQ(timer.counterMS, 0u);
  EXPECT_FALSE(timer.hasLapsed());
}

TEST_F(TimerTest, CountsTheClockBetweenTicksAndNothingWhileStopped) {
  Timer timer(1000);
  timer.Start();
  Wait(300);
  timer.onTick();
  Wait(450);
  timer.onTick();
  EXPECT_EQ(timer.counterMS, 750u);
  EXPECT_FALSE(timer.hasLapsed());

  timer.Stop();
  Wait(5000);
  // Time spent stopped is lost, not caught up on after the restart: 750 from before plus the 250
  // still to come give 1000. Reaching the duration exactly already counts as lapsed.
  timer.onTick();
  timer.Start();
  Wait(250);
  timer.onTick();
  EXPECT_EQ(timer.counterMS, 1000u);
  EXPECT_TRUE(timer.hasLapsed());
}

TEST_F(TimerTest, AnUntickedGapIsAddedWholeAtTheNextTick) {
  Timer timer(100);
  timer.Start();
  Wait(12345);
  timer.onTick();
  // The count is not capped at the duration of 100.
  EXPECT_EQ(timer.counterMS, 12345u);
}

struct LapseCase {
  const char* name;
  std::function<void(Timer&)> prepare;
  bool lapsed;
};

TEST_F(TimerTest, LapsingCases) {
  const LapseCase cases[] = {
      {"duration 0, started", [](Timer& t) { t.Start(); }, true},
      {"duration 0, stopped", [](Timer&) {}, false},
      {"counter set to the duration before starting",
       [](Timer& t) {
         t.durationMS = 4000;
         t.counterMS = t.durationMS;
         t.Start();
       },
       true},
      {"lapsed, then stopped",
       [](Timer& t) {
         t.counterMS = 10;
         t.Start();
         // The count stays at 10, but a stopped timer never reads as lapsed.
         t.Stop();
       },
       false},
      {"lapsed, stopped, started again",
       [](Timer& t) {
         t.durationMS = 50;
         t.counterMS = 60;
         t.Start();
         t.Stop();
         t.Start();
       },
       true},
      {"duration lengthened past the count",
       [](Timer& t) {
         t.counterMS = 100;
         // Clears the 100, so the count below is 5000. It lapses against a duration of 1 and no
         // longer does against 6000, because the answer is worked out at the time of asking and
         // not remembered.
         t.StartAndReset();
         t.durationMS = 1;
         t.counterMS += 5000;
         t.durationMS = 6000;
       },
       false},
  };
  for (const LapseCase& c : cases) {
    Timer timer(0);
    c.prepare(timer);
    EXPECT_EQ(timer.hasLapsed(), c.lapsed) << c.name;
  }
}

TEST_F(TimerTest, ResetKeepsTheRunningStateAndStopAndResetStops) {
  Timer timer(1000);
  timer.Start();
  Wait(700);
  timer.onTick();
  timer.Reset();
  EXPECT_TRUE(timer.isRunning);
  EXPECT_EQ(timer.counterMS, 0u);
  Wait(200);
  timer.onTick();
  // Counted from the reset: 200, and not 700 + 200.
  EXPECT_EQ(timer.counterMS, 200u);

  timer.StopAndReset();
  EXPECT_FALSE(timer.isRunning);
  EXPECT_EQ(timer.counterMS, 0u);
  Wait(200);
  timer.onTick();
  EXPECT_EQ(timer.counterMS, 0u);
}

TEST_F(TimerTest, StartAndResetCountsFromNow) {
  Timer timer(1000);
  timer.counterMS = 800;
  Wait(900);
  // Drops both the 800 already counted and the 900 ms that passed on the clock before the start,
  // so only the next 30 count.
  timer.StartAndReset();
  Wait(30);
  timer.onTick();
  EXPECT_TRUE(timer.isRunning);
  EXPECT_EQ(timer.counterMS, 30u);
}

struct PercentCase {
  uint32_t counter;
  uint32_t duration;
  double percent;
};

TEST_F(TimerTest, PercentageNeverPassesAHundred) {
  const PercentCase cases[] = {
      {0, 10000, 0}, {2500, 10000, 25}, {10000, 10000, 100}, {15000, 10000, 100}, {1, 3, 100.0 / 3},
  };
  for (const PercentCase& c : cases) {
    Timer timer(c.duration);
    timer.counterMS = c.counter;
    EXPECT_DOUBLE_EQ(timer.getPercentage(), c.percent) << c.counter << "/" << c.duration;
  }
}

TEST_F(TimerTest, CountsAcrossTheClocksSignedWrap) {
  // Just before the signed 32-bit clock turns negative.
  env.clock.set(2147483647.0 - 100);
  Timer timer(1000);
  timer.Start();
  env.clock.set(2147483647.0);
  timer.onTick();
  EXPECT_EQ(timer.counterMS, 100u);
}

TEST_F(TimerTest, TheCounterWrapsAt32Bits) {
  Timer timer(0);
  timer.counterMS = 4294967295u;
  timer.Start();
  Wait(5);
  timer.onTick();
  // Unsigned 32-bit arithmetic: 4294967295 + 5 is 4294967296 + 4, which leaves 4.
  EXPECT_EQ(timer.counterMS, 4u);
}

}  // namespace
}  // namespace game
