#include <gtest/gtest.h>

#include <fstream>

#include "ScenarioSupport.h"

namespace scenario {
namespace {

// The start is seen whole: the window opens on the splash, with nothing blank or half loaded
// before it.
TEST(StartUp, TheStartRunsUntilTheSplashBeforeAnythingIsShown) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.runUntilFirstScreen();
  const auto dump = program.stateDump();
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"splashscreen"}));
  EXPECT_LE(program.frame(), 3u) << "the preloader hands over on its first tick";
}

TEST(StartUp, TheWindowsFirstFrameShowsTheSplash) {
  DataDir dir;
  app::Options options = GameOptions(dir);
  options.headless = false;
  options.frames = 1;
  options.statePath = (dir.path / "state.json").string();
  {
    app::Program program(options);
    ASSERT_EQ(program.run(), 0);
  }
  std::ifstream in(dir.path / "state.json");
  ASSERT_TRUE(in.good());
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"splashscreen"}))
      << "after the first frame drawn in the window";
}

}  // namespace
}  // namespace scenario
