/*
 * Checks that a rate is given only once a full second has been measured, and is -1 until then.
 */
#include "runtime/display/RateMeter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/display/Stage.h"

namespace rt {
namespace {

TEST(RateMeterTest, CountsEventsOfEachSecond) {
  RateMeter meter;
  EXPECT_EQ(meter.perSecond(), -1);
  // 60 a second for the first second, then 20 a second.
  int32_t now = 5000;
  // The first event only opens the span: 61 calls up to 6000 give 60.
  meter.count(now);
  for (int i = 0; i < 59; ++i) meter.count(now += 16);
  EXPECT_EQ(meter.perSecond(), -1);  // 944 ms so far
  meter.count(now = 5000 + 1000);
  EXPECT_EQ(meter.perSecond(), 60);
  for (int i = 0; i < 20; ++i) meter.count(now += 50);
  EXPECT_EQ(meter.perSecond(), 20);
}

TEST(RateMeterTest, SpansTheClocksWrap) {
  RateMeter meter;
  int32_t now = INT32_MAX - 500;
  meter.count(now);
  for (int i = 0; i < 10; ++i) {
    // Added as unsigned because signed overflow is undefined; the sixth step passes INT32_MAX and
    // turns negative.
    now = static_cast<int32_t>(static_cast<uint32_t>(now) + 100u);
    meter.count(now);
  }
  EXPECT_EQ(meter.perSecond(), 10);
}

TEST(RateMeterTest, TheStageCountsItsPresents) {
  Stage stage;
  EXPECT_EQ(stage.presentsPerSecond(), -1);
  // 41 presents, the first at time 0 opening the span, give 40.
  for (int32_t t = 0; t <= 1000; t += 25) stage.countPresent(t);
  EXPECT_EQ(stage.presentsPerSecond(), 40);
}

}  // namespace
}  // namespace rt
