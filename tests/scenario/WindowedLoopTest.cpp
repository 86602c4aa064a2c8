#include "app/WindowedLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace app {
namespace {

// The loop on a virtual clock: presenting takes `presentMs`, a step `stepCostMs`; it runs for
// `seconds` of that clock.
struct LoopRun {
  double presentMs = 5;
  double stepCostMs = 1;
  bool interpolate = true;
  double presentHz = 60;
  double seconds = 10;
  double stallAtMs = -1;  // one present that takes two seconds
  double stallMs = 2000;

  double now = 0;
  std::vector<double> fractions;
  std::vector<double> stepTimes;
  std::vector<double> presentTimes;
  WindowedLoop::Counts counts;

  LoopRun& go() {
    WindowedLoop::Pacing pacing;
    pacing.interpolate = interpolate;
    pacing.presentHz = presentHz;
    WindowedLoop::Hooks hooks;
    hooks.nowMs = [this] { return now; };
    hooks.sleepMs = [this](double ms) { now += ms; };
    hooks.poll = [] {};
    hooks.step = [this] {
      stepTimes.push_back(now);
      now += stepCostMs;
      return now < seconds * 1000;
    };
    hooks.present = [this](double t) {
      fractions.push_back(t);
      presentTimes.push_back(now);
      now += presentMs;
      if (stallAtMs >= 0 && now >= stallAtMs) {
        now += stallMs;
        stallAtMs = -1;
      }
    };
    WindowedLoop loop(pacing, hooks);
    loop.run();
    counts = loop.counts();
    return *this;
  }
  [[nodiscard]] double stepsPerSecond() const { return counts.steps / (counts.elapsedMs / 1000); }
  [[nodiscard]] double presentsPerSecond() const {
    return counts.presents / (counts.elapsedMs / 1000);
  }
};

TEST(WindowedLoopTest, LogicKeepsItsPaceWhilePresentsFollowWhatTheRendererManages) {
  struct Case {
    double presentMs;
    double presents;  // a second, expected
  };
  // A fast renderer is held to the display's rate (60 Hz: a present after each step and two
  // between); a slower one presents each step once, never delaying the next step for a present
  // between; a slow one loses presents, never steps.
  for (const Case c : {Case{5, 72}, Case{30, 24}, Case{60, 1000.0 / 62}, Case{100, 1000.0 / 103}}) {
    LoopRun run;
    run.presentMs = c.presentMs;
    run.go();
    EXPECT_NEAR(run.stepsPerSecond(), 24, 0.2) << c.presentMs << " ms a present";
    EXPECT_NEAR(run.presentsPerSecond(), c.presents, c.presents * 0.08) << c.presentMs;
    EXPECT_EQ(run.counts.droppedSteps, 0u);
    for (double t : run.fractions) {
      ASSERT_GE(t, 0);
      ASSERT_LT(t, 1);
    }
  }
}

TEST(WindowedLoopTest, StepsOnTimeAndShowsEachStepAtOnce) {
  // Whether presents are fast or take most of a step, each step runs when it is due (no present
  // between steps is still drawing then) and the present that follows it comes at once (a new
  // step is never held for a present slot): a pointer's move is shown as soon as it is stepped.
  for (double presentMs : {7.0, 30.0}) {
    LoopRun run;
    run.presentMs = presentMs;
    run.go();
    ASSERT_EQ(run.presentTimes.size(), run.counts.presents);
    std::size_t nextPresent = 0;
    for (std::size_t i = 1; i + 1 < run.stepTimes.size(); ++i) {
      const double due = static_cast<double>(i) * 1000.0 / 24;
      ASSERT_NEAR(run.stepTimes[i], due, 1e-6) << "step " << i << ", presents of " << presentMs;
      while (nextPresent < run.presentTimes.size() &&
             run.presentTimes[nextPresent] < run.stepTimes[i]) {
        ++nextPresent;
      }
      ASSERT_LT(nextPresent, run.presentTimes.size());
      ASSERT_NEAR(run.presentTimes[nextPresent], run.stepTimes[i] + run.stepCostMs, 1e-6)
          << "step " << i << ", presents of " << presentMs;
    }
  }
}

TEST(WindowedLoopTest, AStallIsNotMadeUpInABurst) {
  LoopRun run;
  run.stallAtMs = 3000;
  run.go();
  // 10 s of clock, of which 2 s stalled: a quarter second of them is run after the stall, the rest
  // is forgotten.
  EXPECT_NEAR(static_cast<double>(run.counts.steps), 8 * 24 + 6, 2);
  EXPECT_NEAR(static_cast<double>(run.counts.droppedSteps), 2 * 24 - 6, 2);
}

TEST(WindowedLoopTest, WithoutInterpolationItPresentsOnlyAfterAStepAndSleepsBetween) {
  LoopRun run;
  run.interpolate = false;
  run.go();
  EXPECT_NEAR(run.stepsPerSecond(), 24, 0.2);
  EXPECT_EQ(run.counts.presents, run.counts.steps - 1);  // the last step stops the loop
  for (double t : run.fractions) ASSERT_EQ(t, 1);
}

TEST(WindowedLoopTest, UnpacedItPresentsAsFastAsTheRendererGoes) {
  LoopRun run;
  run.presentHz = 0;
  run.presentMs = 2;
  run.seconds = 2;
  run.go();
  EXPECT_NEAR(run.stepsPerSecond(), 24, 0.5);
  EXPECT_GT(run.presentsPerSecond(), 400);
}

}  // namespace
}  // namespace app
