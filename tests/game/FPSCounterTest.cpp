#include "game/Utils/FPSCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"

namespace game {
namespace {

class FPSCounterTest : public gametest::GameTest {
 protected:
  // The label after each of `frames` frames.
  std::vector<std::string> Readings(const FPSCounter& counter, int frames) {
    std::vector<std::string> readings;
    for (int i = 0; i < frames; ++i) {
      env.runFrames(1);
      readings.push_back(counter.text().text());
    }
    return readings;
  }
};

TEST_F(FPSCounterTest, ReadsNanUntilItsFirstFrameOnTheDisplay) {
  auto counter = std::make_shared<FPSCounter>();
  EXPECT_EQ(counter->text().text(), "FPS:NAN");
  EXPECT_FALSE(counter->mouseEnabled());
  EXPECT_FALSE(counter->mouseChildren());
  EXPECT_FALSE(counter->text().mouseEnabled());
  ASSERT_EQ(counter->numChildren(), 1u);
  EXPECT_EQ(counter->getChildAt(0).get(), &counter->text());

  env.runFrames(10);  // off the display: nothing counted
  EXPECT_EQ(counter->text().text(), "FPS:NAN");
  EXPECT_EQ(counter->tick().fps, 0u);
  EXPECT_FALSE(counter->hasEventListener(rt::EventType::EnterFrame));

  env.stage->addChild(counter);
  EXPECT_EQ(counter->text().text(), "FPS:NAN");
  env.runFrames(1);
  EXPECT_EQ(counter->text().text(), "FPS:0");
}

TEST_F(FPSCounterTest, ShowsTheFramesOfEachClosedSecond) {
  auto counter = std::make_shared<FPSCounter>();
  env.stage->addChild(counter);
  const auto readings = Readings(*counter, 49);
  // At 24 frames a second, the first second closes at the first frame past 1000 ms (frame 25,
  // counting 25 frames from the window's start), the next one 24 frames later.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(readings[static_cast<std::size_t>(i)], "FPS:0") << i;
  for (int i = 24; i < 48; ++i) EXPECT_EQ(readings[static_cast<std::size_t>(i)], "FPS:25") << i;
  EXPECT_EQ(readings[48], "FPS:24");
}

TEST_F(FPSCounterTest, ShownLateItCatchesUpOneSecondAFrameReadingOne) {
  auto counter = std::make_shared<FPSCounter>();  // the window starts now, at 0
  env.clock.advance(5000);
  env.stage->addChild(counter);
  std::vector<int> windowStarts;
  std::vector<std::string> readings;
  for (int i = 0; i < 6; ++i) {
    env.runFrames(1);
    windowStarts.push_back(counter->tick().secs);
    readings.push_back(counter->text().text());
  }
  EXPECT_EQ(windowStarts, (std::vector<int>{1000, 2000, 3000, 4000, 5000, 5000}));
  EXPECT_EQ(readings, std::vector<std::string>(6, "FPS:1"));
  env.runFrames(48);
  EXPECT_EQ(counter->text().text(), "FPS:24");
}

TEST_F(FPSCounterTest, CountsNothingWhileOffTheDisplayAndCatchesUpWhenBack) {
  auto counter = std::make_shared<FPSCounter>();
  env.stage->addChild(counter);
  env.runFrames(60);
  const std::string shown = counter->text().text();
  const int windowStart = counter->tick().secs;
  const uint32_t countedBeforeLeaving = counter->tick().fps;
  env.stage->removeChild(counter.get());
  EXPECT_FALSE(counter->hasEventListener(rt::EventType::EnterFrame));
  env.runFrames(24 * 3);
  EXPECT_EQ(counter->text().text(), shown);
  EXPECT_EQ(counter->tick().secs, windowStart);
  EXPECT_EQ(counter->tick().fps, countedBeforeLeaving);

  env.stage->addChild(counter);
  std::vector<int> windowStarts;
  std::vector<std::string> readings;
  for (int i = 0; i < 3; ++i) {
    env.runFrames(1);
    windowStarts.push_back(counter->tick().secs);
    readings.push_back(counter->text().text());
  }
  // The window left open closes first, with the frames it had; then one second a frame.
  EXPECT_EQ(windowStarts,
            (std::vector<int>{windowStart + 1000, windowStart + 2000, windowStart + 3000}));
  EXPECT_EQ(readings, (std::vector<std::string>{"FPS:" + std::to_string(countedBeforeLeaving + 1),
                                                "FPS:1", "FPS:1"}));
}

TEST_F(FPSCounterTest, InAWindowItShowsTheStepsAndPresentsOfTheLastSecondOfRealTime) {
  auto counter = std::make_shared<FPSCounter>();
  env.stage->addChild(counter);
  env.runFrames(30);
  EXPECT_EQ(counter->text().text(), "FPS:25") << "nothing counted by a window: the game clock";
  // The window presents 60 times in a second of its clock.
  for (int i = 0; i <= 60; ++i) env.stage->countPresent(i * 1000 / 60);
  env.runFrames(1);
  EXPECT_EQ(counter->text().text(), "FPS:25 (60 drawn)");
  // The window ran 15 steps in a second of real time, however far the game clock went.
  for (int i = 0; i <= 15; ++i) env.stage->countStep(i * 1000 / 15);
  env.runFrames(1);
  EXPECT_EQ(counter->text().text(), "FPS:15 (60 drawn)");
}

}  // namespace
}  // namespace game
