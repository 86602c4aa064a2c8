/*
 * Drives repeating timers by hand, with no real waiting: a test moves the virtual clock, then
 * calls fireDueTimers, and handlers append to a trace that is compared as a whole. The scheduler
 * takes its time from the fixture's clock, and a timer gets its place in the firing order when it
 * is started. The tests pin when a timer is due, in which order timers fire, and what follows when
 * a handler stops, resets, starts or destroys timers during the pass that called it.
 */
#include "runtime/platform/PlatformTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/platform/Clock.h"

namespace {

using Trace = std::vector<std::string>;

class PlatformTimerTest : public testing::Test {
 protected:
  // One frame of the headless loop at 24 frames per second: the clock moves, then timers fire.
  void frame() {
    // The step is 41.67 ms while readings are whole milliseconds. Passing the fraction keeps the
    // third frame at 125; three steps of 41 would give 123.
    clock_.advance(1000.0 / 24);
    scheduler_.fireDueTimers();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  std::string at(const std::string& what) const {
    return what + " @" + std::to_string(clock_.millisecondsSinceStart());
  }

  rt::VirtualClock clock_;
  rt::TimerScheduler scheduler_{clock_};
  Trace trace_;
};

TEST_F(PlatformTimerTest, FiresRepeatCountTimesThenCompletes) {
  rt::PlatformTimer timer(scheduler_, 100, 3);
  timer.setOnTimer([&] { trace_.push_back(at("tick " + std::to_string(timer.currentCount()))); });
  timer.setOnComplete([&] { trace_.push_back(at("complete")); });
  timer.start();
  frames(20);
  // Frames read 41, 83, 125, 166, 208, 250, 291, 333 ms: due at 100, 200 and 300.
  EXPECT_EQ(trace_, (Trace{"tick 1 @125", "tick 2 @208", "tick 3 @333", "complete @333"}));
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(timer.currentCount(), 3u);
}

TEST_F(PlatformTimerTest, LateFiringsCatchUpSoTheRateHolds) {
  // 100 ms does not divide into 41.7 ms frames; each firing is late, yet ten come per second.
  rt::PlatformTimer timer(scheduler_, 100);
  timer.start();
  // Ten seconds. The next due time counts from the last due time, not from the late firing:
  // counted from the firing, the timer would go off at 125, 250, 375 and so on, 80 times in all.
  frames(240);
  EXPECT_EQ(timer.currentCount(), 100u);
  EXPECT_TRUE(timer.running());
}

TEST_F(PlatformTimerTest, FiresAtMostOncePerFrame) {
  rt::PlatformTimer timer(scheduler_, 10);
  timer.start();
  frames(48);
  EXPECT_EQ(timer.currentCount(), 48u);
}

TEST_F(PlatformTimerTest, FallingAWholeDelayBehindReBasesToTheClock) {
  rt::PlatformTimer timer(scheduler_, 100);
  timer.setOnTimer([&] { trace_.push_back(at("tick")); });
  timer.start();
  clock_.advance(1000);  // a stall of ten delays
  scheduler_.fireDueTimers();
  // The timer is now due at 1100, one delay after the late firing at 1000, so the pass at 1050
  // fires nothing. In the old rhythm, 200, 300 and the rest would still be waiting to be made up
  // here.
  clock_.advance(50);
  scheduler_.fireDueTimers();
  clock_.advance(50);
  scheduler_.fireDueTimers();
  // One firing for the stall, then one delay after it; the missed firings are dropped.
  EXPECT_EQ(trace_, (Trace{"tick @1000", "tick @1100"}));
}

TEST_F(PlatformTimerTest, StartStartsTheDelayFromNowAndDoesNothingWhileRunning) {
  rt::PlatformTimer timer(scheduler_, 100);
  timer.setOnTimer([&] { trace_.push_back(at("tick")); });
  clock_.set(500);
  timer.start();
  clock_.set(550);
  timer.start();  // no effect: still due at 600
  clock_.set(600);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"tick @600"}));
}

TEST_F(PlatformTimerTest, FiresInStartOrderAndARestartGoesLast) {
  rt::PlatformTimer a(scheduler_, 100);
  rt::PlatformTimer b(scheduler_, 100);
  rt::PlatformTimer c(scheduler_, 100);
  a.setOnTimer([&] { trace_.push_back("a"); });
  b.setOnTimer([&] { trace_.push_back("b"); });
  c.setOnTimer([&] { trace_.push_back("c"); });
  a.start();
  b.start();
  c.start();
  // Stopping gives up b's place and starting takes a new one at the end, although all three are
  // due at the same 100.
  b.stop();
  b.start();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"a", "c", "b"}));
}

TEST_F(PlatformTimerTest, StopInsideItsOwnHandlerEndsIt) {
  rt::PlatformTimer timer(scheduler_, 50, 5);
  timer.setOnTimer([&] {
    trace_.push_back("tick");
    timer.stop();
  });
  timer.setOnComplete([&] { trace_.push_back("complete"); });
  timer.start();
  frames(30);
  EXPECT_EQ(trace_, (Trace{"tick"}));
  EXPECT_FALSE(timer.running());
}

TEST_F(PlatformTimerTest, DestroyingTimersInsideAHandlerIsSafe) {
  auto self = std::make_unique<rt::PlatformTimer>(scheduler_, 100);
  auto later = std::make_unique<rt::PlatformTimer>(scheduler_, 100);
  rt::PlatformTimer survivor(scheduler_, 100);
  self->setOnTimer([&] {
    trace_.push_back("self");
    // later is due in this same pass, so the scheduler has to cope with an entry vanishing ahead
    // of it as well as the current one. The lambda touches no capture after self.reset(), as its
    // own storage may go with the timer.
    later.reset();  // started after self: must not fire now
    self.reset();   // destroys the timer whose handler is running
  });
  later->setOnTimer([&] { trace_.push_back("later"); });
  survivor.setOnTimer([&] { trace_.push_back("survivor"); });
  self->start();
  later->start();
  survivor.start();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"self", "survivor", "survivor"}));
}

TEST_F(PlatformTimerTest, ATimerStartedInAHandlerWaitsForTheNextPass) {
  rt::PlatformTimer starter(scheduler_, 100, 1);
  rt::PlatformTimer started(scheduler_, 0);
  starter.setOnTimer([&] {
    trace_.push_back(at("starter"));
    // A delay of 0 makes started due at once, yet a timer started during a pass sits that pass
    // out. Otherwise a handler restarting a zero-delay timer could keep one pass going forever.
    started.start();
  });
  started.setOnTimer([&] { trace_.push_back(at("started")); });
  starter.start();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"starter @100"}));
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"starter @100", "started @100"}));
}

TEST_F(PlatformTimerTest, StopAndStartOfAnotherTimerInAPassDefersIt) {
  rt::PlatformTimer first(scheduler_, 100);
  rt::PlatformTimer second(scheduler_, 0);
  first.setOnTimer([&] {
    trace_.push_back("first");
    second.stop();
    second.start();
  });
  second.setOnTimer([&] { trace_.push_back("second"); });
  first.start();
  second.start();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"first"}));
}

TEST_F(PlatformTimerTest, ResetInTheLastHandlerCancelsCompletion) {
  rt::PlatformTimer timer(scheduler_, 100, 2);
  timer.setOnTimer([&] {
    trace_.push_back("tick " + std::to_string(timer.currentCount()));
    // Runs in the handler of the final count, before completion. The reset sets the count to 0 and
    // stops the timer, so the complete handler is not called.
    if (timer.currentCount() == 2) timer.reset();
  });
  timer.setOnComplete([&] { trace_.push_back("complete"); });
  timer.start();
  frames(24);
  EXPECT_EQ(trace_, (Trace{"tick 1", "tick 2"}));
  EXPECT_EQ(timer.currentCount(), 0u);
  EXPECT_FALSE(timer.running());
}

TEST_F(PlatformTimerTest, ResetThenStartCountsAgainAndCompletesAgain) {
  rt::PlatformTimer timer(scheduler_, 100, 2);
  int completions = 0;
  timer.setOnComplete([&] { ++completions; });
  timer.start();
  frames(24);
  ASSERT_EQ(completions, 1);
  timer.reset();
  timer.start();
  frames(3);
  EXPECT_EQ(timer.currentCount(), 1u);
  frames(24);
  EXPECT_EQ(timer.currentCount(), 2u);
  EXPECT_EQ(completions, 2);
}

TEST_F(PlatformTimerTest, DestroyingARunningTimerTakesItOutOfTheScheduler) {
  rt::PlatformTimer kept(scheduler_, 100);
  kept.setOnTimer([&] { trace_.push_back("kept"); });
  {
    rt::PlatformTimer gone(scheduler_, 100);
    gone.setOnTimer([&] { trace_.push_back("gone"); });
    // The timer leaves its scope while running; the pass below would reach a dead object if
    // destruction did not take it out.
    gone.start();
  }
  kept.start();
  clock_.advance(100);
  scheduler_.fireDueTimers();
  EXPECT_EQ(trace_, (Trace{"kept"}));
}

TEST_F(PlatformTimerTest, KeepsTimeAcrossTheClockWrap) {
  rt::PlatformTimer timer(scheduler_, 100);
  // Starts at 2147483587, so a due time 100 later lies past 2147483647, the largest signed 32-bit
  // value. In wrapped terms the timer is due at -2147483609, and the reading 99 later,
  // -2147483610, must still be too early.
  clock_.set(2147483647.0 - 60);
  timer.start();
  clock_.advance(99);
  scheduler_.fireDueTimers();
  EXPECT_EQ(timer.currentCount(), 0u);
  clock_.advance(1);  // the reading is now negative
  scheduler_.fireDueTimers();
  EXPECT_EQ(timer.currentCount(), 1u);
}

}  // namespace
