#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ScenarioSupport.h"
#include "app/StageRendering.h"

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

// In a window the game loads beside the window's opening: the first present still shows the
// splash, started whole, and the loading ran on a thread of its own, done before the window
// draws anything.
TEST(StartUp, TheGameLoadsWhileTheWindowOpensAndItsFirstPresentIsTheSplash) {
  DataDir dir;
  app::Options options = GameOptions(dir);
  options.headless = false;
  options.mute = true;
  app::Program program(options);
  std::optional<nlohmann::json> first;
  program.setPresentObserver([&](double) {
    if (!first) first = program.stateDump();
  });
  program.setFrameLimit(4);
  ASSERT_EQ(program.run(), 0);
  ASSERT_TRUE(first.has_value()) << "nothing was presented";
  EXPECT_EQ((*first)["screens"], nlohmann::json::array({"splashscreen"}));
  EXPECT_EQ((*first)["sounds"]["singles"], nlohmann::json::array({"splashscreensound"}))
      << "the splash's sound played, rendered or not when loading ended";
}

TEST(StartUp, WhatRunsBesideTheWindowsOpeningIsDoneAndItsFailureReported) {
  DataDir dir;
  app::Options options = GameOptions(dir);
  options.headless = false;
  app::Program program(options);
  program.start();
  std::optional<std::thread::id> ranOn;
  {
    app::WindowedRun window(program.stage(), options, false, program.log(),
                            [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(window.ok());
    ASSERT_TRUE(ranOn.has_value()) << "done when the window is";
    EXPECT_NE(*ranOn, std::this_thread::get_id());
  }
  EXPECT_THROW(app::WindowedRun(program.stage(), options, false, program.log(),
                                [] { throw std::runtime_error("no assets"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace scenario
