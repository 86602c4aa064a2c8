// The game's windowed run on SDL's offscreen driver, and what interpolation may not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "game/Utils/FPSCounter.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"

namespace scenario {
namespace {

// The state dump every 100 frames of day 1 played by its script.
std::vector<nlohmann::json> DayOneDumps(const std::string& settings, std::size_t* recorded) {
  DataDir dir;
  UserSettings user(dir, settings);
  app::Options options = GameOptions(dir);
  std::ifstream in(kDayOneWinScript);
  std::string error;
  auto script = app::InputScript::Parse(in, error);
  EXPECT_TRUE(script) << error;
  app::Program program(options);
  program.setInputScript(*script);
  program.start();
  std::vector<nlohmann::json> dumps;
  for (int i = 0; i < 8; ++i) {
    program.step(100);
    nlohmann::json dump = program.stateDump();
    dump.erase("saved");  // the data dir differs
    dumps.push_back(std::move(dump));
  }
  *recorded = program.motion().size();
  return dumps;
}

TEST(WindowedRunTest, AHeadlessRunIsTheSameFrameForFrameWithAndWithoutInterpolation) {
  std::size_t recordedOn = 0;
  std::size_t recordedOff = 0;
  const auto on = DayOneDumps(R"({"interpolation": true})", &recordedOn);
  const auto off = DayOneDumps(R"({"interpolation": false})", &recordedOff);
  // With it on, every step was recorded for the window to draw between; off, nothing was.
  EXPECT_GT(recordedOn, 100u);
  EXPECT_EQ(recordedOff, 0u);
  ASSERT_EQ(on.size(), off.size());
  for (std::size_t i = 0; i < on.size(); ++i) {
    EXPECT_EQ(on[i], off[i]) << "frame " << (i + 1) * 100;
  }
  // The script was played: the day went on its table.
  EXPECT_EQ(on.back()["screens"].back(), "levelplayscreen");
}

// A silent game to run in a window, started, with everything loaded before its window opens so
// that a run times the game rather than the loading.
struct WindowedGame {
  static app::Options Silent(app::Options options) {
    options.headless = false;
    options.mute = true;
    return options;
  }

  WindowedGame() {
    rt::Runtime::current().assets().loadAll();
    program.start();
  }

  DataDir dir;
  UserSettings user{dir, "{}"};
  app::Program program{Silent(GameOptions(dir))};
};

TEST(WindowedRunTest, ASlowRendererLosesPresentsNeverSteps) {
  WindowedGame game;
  app::Program& program = game.program;
  // Every present takes 60 ms more: with one present a step the game would run at 16 steps a
  // second.
  program.setExtraPresentTime(60);
  program.setFrameLimit(40);
  ASSERT_EQ(program.runWindowed(), 0);
  const auto& counts = program.windowedCounts();
  const double seconds = counts.elapsedMs / 1000;
  EXPECT_EQ(program.frame(), 40u);
  // Steps kept the clock's pace; only a stall (the first present uploads every texture) may have
  // cost a few, and never more than a quarter second's worth were run in one go.
  const auto kept = static_cast<double>(counts.steps + counts.droppedSteps);
  EXPECT_NEAR(kept / seconds, 24, 1.5) << counts.steps << " steps in " << seconds << " s";
  EXPECT_LE(counts.droppedSteps, 8u);
  // One present a step could not have gone above 1000 / 60 steps a second.
  EXPECT_GT(counts.steps / seconds, 18.5);
  EXPECT_LT(counts.presents / seconds, 17) << counts.presents << " presents";
  EXPECT_LT(counts.presents, counts.steps);
}

TEST(WindowedRunTest, TheFrameRateCounterShowsTheRealStepsAndPresentsOfASlowRenderer) {
  WindowedGame game;
  app::Program& program = game.program;
  // Presents so slow that more than a quarter second of steps falls due behind each: the rest is
  // dropped and the game runs slow, while its clock still moves a step's time a step.
  program.setExtraPresentTime(400);
  program.setFrameLimit(36);
  const auto& counter = game::Vandrelle::fpsCounter();
  ASSERT_TRUE(counter);
  program.stage().addChild(counter);
  ASSERT_EQ(program.runWindowed(), 0);
  program.stage().removeChild(counter.get());
  const auto& counts = program.windowedCounts();
  const double seconds = counts.elapsedMs / 1000;
  const double steps = static_cast<double>(counts.steps) / seconds;
  const double presents = static_cast<double>(counts.presents) / seconds;
  ASSERT_GT(counts.droppedSteps, 0u);
  ASSERT_LT(steps, 19) << "the run was not slow";
  EXPECT_DOUBLE_EQ(program.virtualClock().exactMilliseconds(), 36 * 1000.0 / 24);
  const std::string shown = counter->text().text();
  int shownSteps = -1;
  int shownPresents = -1;
  ASSERT_EQ(std::sscanf(shown.c_str(), "FPS:%d (%d drawn)", &shownSteps, &shownPresents), 2)
      << shown;
  EXPECT_NEAR(shownSteps, steps, 2.5) << shown;
  EXPECT_NEAR(shownPresents, presents, 1) << shown;
}

}  // namespace
}  // namespace scenario
