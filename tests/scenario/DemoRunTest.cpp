/*
 * Runs the demo mode headless with a fixed seed, once from a script file through to a written
 * state dump and once step by step in the test itself. Each run gets its own temporary data
 * directory, so nothing carries over between runs, and the dumps can be compared as text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/Program.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("vandrelle-test-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

Options HeadlessOptions(const TempDir& dir) {
  Options o;
  o.headless = true;
  o.demo = true;
  o.seed = 7;
  o.dataDir = dir.path.string();
  o.assetsDir = VANDRELLE_TEST_ASSETS_DIR;
  return o;
}

nlohmann::json RunScript(const TempDir& dir, const std::string& script, uint64_t frames) {
  const fs::path scriptPath = dir.path / "input.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the program opens it.
  std::ofstream(scriptPath) << script;
  Options o = HeadlessOptions(dir);
  o.inputScript = scriptPath.string();
  o.frames = frames;
  o.statePath = (dir.path / "state.json").string();
  Program program(o);
  EXPECT_EQ(program.run(), 0);
  std::ifstream in(o.statePath);
  return nlohmann::json::parse(in);
}

TEST(DemoRun, SameSeedAndScriptGiveTheSameDump) {
  // Two directories, so the second run cannot pick up data left by the first.
  TempDir a, b;
  const std::string script = "3 move 100 100\n10 key 70\n";
  const auto first = RunScript(a, script, 30);
  const auto second = RunScript(b, script, 30);
  EXPECT_EQ(first.dump(), second.dump());
  EXPECT_EQ(first["frame"], 30);
  // 30 frames at 24 a second: 30 * 1000 / 24 = 1250 ms, counted from frames and not from the wall
  // clock.
  EXPECT_EQ(first["timeMs"], 1250);
  EXPECT_TRUE(first["demo"]["fpsShown"].get<bool>()) << "F showed the frame-rate counter";
}

TEST(DemoRun, ClickingTheButtonChangesTheDump) {
  TempDir dir;
  Options o = HeadlessOptions(dir);
  Program program(o);
  program.start();
  program.step(2);
  const auto before = program.stateDump();
  ASSERT_TRUE(before["demo"]["bugsFlying"].get<bool>());
  // Points into the "before" dump, which must therefore stay alive and unchanged while it is used.
  const nlohmann::json* toggle = nullptr;
  for (const auto& b : before["buttons"]) {
    if (b["name"] == "togglebutton") toggle = &b;
  }
  ASSERT_NE(toggle, nullptr) << before["buttons"].dump();
  EXPECT_EQ((*toggle)["screen"], "demo");
  // Aims at the middle of the button, wherever the layout has put it.
  const double cx = (*toggle)["x"].get<double>() + (*toggle)["width"].get<double>() / 2;
  const double cy = (*toggle)["y"].get<double>() + (*toggle)["height"].get<double>() / 2;
  program.queueInput({rt::InputEvent::Kind::Click, cx, cy, 0, {}});
  program.step(1);
  const auto after = program.stateDump();
  EXPECT_FALSE(after["demo"]["bugsFlying"].get<bool>());
  EXPECT_EQ(after["demo"]["toggles"], 1);
  for (const auto& bug : after["demo"]["bugs"]) EXPECT_FALSE(bug["onStage"].get<bool>());
}

}  // namespace
}  // namespace app
