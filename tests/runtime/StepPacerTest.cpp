#include "runtime/StepPacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace rt {
namespace {

TEST(StepPacerTest, BanksTimeAndHandsOutWholeSteps) {
  struct Case {
    double elapsedMs;
    int due;
    double fraction;
  };
  // Steps of 40 ms, at most 250 ms of them at once (7 steps).
  const std::vector<Case> cases = {
      {10, 0, 0.25},  // a quarter step banked
      {30, 1, 0},     // the first step
      {100, 2, 0.5},  // a slow present: two steps at once
      {20, 1, 0},     // the half banked before completes one
      {-50, 0, 0},    // a clock going back brings nothing
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {5000, 7, 0},  // a stall: a quarter second of steps, the rest forgotten
      {39.99, 0, 39.99 / 40},
  };
  StepPacer pacer(40, 250);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pacer.advance(cases[i].elapsedMs), cases[i].due) << "case " << i;
    EXPECT_NEAR(pacer.fraction(), cases[i].fraction, 1e-9) << "case " << i;
  }
  EXPECT_EQ(pacer.droppedSteps(), 125u - 7u);
  EXPECT_NEAR(pacer.msUntilNextStep(), 0.01, 1e-9);
}

TEST(StepPacerTest, KeepsThePaceOverManyUnevenTurnsWithoutDrift) {
  StepPacer pacer(1000.0 / 24, 250);
  // An hour of turns of 7 to 23 ms.
  uint64_t steps = 0;
  double elapsed = 0;
  for (int i = 0; elapsed < 3600000; ++i) {
    const double turn = 7 + (i * 37 % 17);
    elapsed += turn;
    steps += static_cast<uint64_t>(pacer.advance(turn));
  }
  EXPECT_NEAR(static_cast<double>(steps), std::floor(elapsed * 24 / 1000), 1);
  EXPECT_EQ(pacer.droppedSteps(), 0u);
}

}  // namespace
}  // namespace rt
