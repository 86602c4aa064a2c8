/*
 * Checks how a window's size and fullscreen state are chosen, first as a pure function and then
 * through real runs. The table hands wishes straight to Choose, while the later tests run the
 * program in a data folder and read back the window.json it leaves, so they cover loading, opening
 * and storing together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "ScenarioSupport.h"
#include "app/WindowPlacement.h"

namespace scenario {
namespace {

using app::WindowPlacement;
using Size = WindowPlacement::Size;

TEST(WindowPlacementTest, TheCommandLineWinsAndEverySizeFitsTheDesktop) {
  struct Case {
    const char* what;
    WindowPlacement::Wishes wishes;
    int width, height;
    bool fullscreen;
  };
  const Size desktop{1920, 1050};
  // Wishes are listed as scale, fullscreen option, remembered size, remembered fullscreen,
  // desktop. A scale multiplies a 640 x 480 stage: 4.0 asks for 2560 x 1920, and fitting the
  // height of 1050 gives 1400 x 1050. A remembered size has each side limited by itself, so 16384
  // x 16384 becomes 1920 x 1050.
  const Case cases[] = {
      {"a first run", {std::nullopt, false, std::nullopt, false, desktop}, 640, 480, false},
      {"a remembered size", {std::nullopt, false, Size{900, 700}, false, desktop}, 900, 700, false},
      {"--scale 2 over a smaller remembered size",
       {2.0, false, Size{700, 500}, false, desktop},
       1280,
       960,
       false},
      {"a remembered size larger than the desktop",
       {std::nullopt, false, Size{16384, 16384}, false, desktop},
       1920,
       1050,
       false},
      {"a scale larger than the desktop keeps the stage's shape",
       {4.0, false, std::nullopt, false, desktop},
       1400,
       1050,
       false},
      {"a remembered size below the smallest window",
       {std::nullopt, false, Size{100, 80}, false, desktop},
       320,
       240,
       false},
      {"a small scale", {0.25, false, std::nullopt, false, desktop}, 320, 240, false},
      {"--fullscreen", {std::nullopt, true, Size{800, 600}, false, desktop}, 800, 600, true},
      {"fullscreen remembered",
       {std::nullopt, false, Size{800, 600}, true, desktop},
       800,
       600,
       true},
      {"no desktop known", {2.0, false, std::nullopt, false, std::nullopt}, 1280, 960, false},
  };
  for (const Case& c : cases) {
    const WindowPlacement placement = WindowPlacement::Choose(c.wishes);
    EXPECT_EQ(placement.width, c.width) << c.what;
    EXPECT_EQ(placement.height, c.height) << c.what;
    EXPECT_EQ(placement.fullscreen, c.fullscreen) << c.what;
  }
}

nlohmann::json ReadWindowStore(const DataDir& dir) {
  std::ifstream in(dir.path / "window.json");
  // A file that cannot be opened gives null, which the callers' checks then report.
  return in ? nlohmann::json::parse(in) : nlohmann::json();
}

// A windowed run of a few frames on SDL's offscreen display (1024 x 768), which then remembers
// the window.
void RunWindowed(const DataDir& dir, bool fullscreen) {
  app::Options options = GameOptions(dir);
  options.headless = false;
  options.frames = 3;
  options.fullscreen = fullscreen;
  app::Program program(options);
  ASSERT_EQ(program.run(), 0);
}

TEST(WindowPlacementTest, ARememberedHugeWindowOpensWithinTheDesktop) {
  DataDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  std::ofstream(dir.path / "window.json") << R"({"width": 16384, "height": 16384})";
  RunWindowed(dir, false);
  const auto stored = ReadWindowStore(dir);
  ASSERT_TRUE(stored.is_object());
  EXPECT_LE(stored["width"].get<int>(), 1024);
  EXPECT_LE(stored["height"].get<int>(), 768);
  EXPECT_GE(stored["width"].get<int>(), WindowPlacement::kMinWidth);
}

TEST(WindowPlacementTest, FullscreenIsKeptAcrossRuns) {
  DataDir dir;
  RunWindowed(dir, true);
  EXPECT_EQ(ReadWindowStore(dir)["fullscreen"], true);
  // Passing false is no request for a window: the remembered state still decides.
  RunWindowed(dir, false);
  EXPECT_EQ(ReadWindowStore(dir)["fullscreen"], true) << "the next run opens fullscreen again";
}

}  // namespace
}  // namespace scenario
