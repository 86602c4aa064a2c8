#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "app/Program.h"

namespace scenario {

namespace fs = std::filesystem;

// A fresh data dir for one scenario, removed at the end.
struct DataDir {
  fs::path path =
      fs::temp_directory_path() / ("vandrelle-scenario-" + std::to_string(std::random_device{}()));
  DataDir() { fs::create_directories(path); }
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline app::Options GameOptions(const DataDir& dir) {
  app::Options o;
  o.headless = true;
  o.seed = 3;
  o.dataDir = dir.path.string();
  o.assetsDir = VANDRELLE_TEST_ASSETS_DIR;
  return o;
}

// The button of that name (on that screen, when given) in a state dump, if it is on display.
inline std::optional<nlohmann::json> FindButton(const nlohmann::json& dump, const std::string& name,
                                                const std::string& screen = "") {
  for (const auto& b : dump["buttons"]) {
    if (b["name"] == name && (screen.empty() || b["screen"] == screen)) return b;
  }
  return std::nullopt;
}

// Clicks the middle of a button found in the dump, through the program's input path, and runs
// a frame so the click lands.
inline bool ClickButton(app::Program& program, const std::string& name,
                        const std::string& screen = "") {
  const auto button = FindButton(program.stateDump(), name, screen);
  if (!button) return false;
  const double x = (*button)["x"].get<double>() + (*button)["width"].get<double>() / 2;
  const double y = (*button)["y"].get<double>() + (*button)["height"].get<double>() / 2;
  program.queueInput({rt::InputEvent::Kind::Click, x, y, 0, {}});
  program.step(1);
  return true;
}

// The input script of a won day 1, played by DayScenarioTest's turtle keeper from a first start
// with seed 3.
inline const fs::path kDayOneWinScript =
    fs::path(VANDRELLE_FIXTURES_DIR) / "scripts" / "day1-win.txt";

// Points the user's settings file at one of the test's own for as long as it lives.
class UserSettings {
 public:
  UserSettings(const DataDir& dir, const std::string& json) {
    if (const char* was = std::getenv("XDG_CONFIG_HOME")) previous_ = was;
    const fs::path config = dir.path / "config";
    fs::create_directories(config / "vandrelle");
    std::ofstream(config / "vandrelle" / "settings.json") << json;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~UserSettings() {
    if (previous_) {
      setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  UserSettings(const UserSettings&) = delete;
  UserSettings& operator=(const UserSettings&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The key of the screen on top, or "".
inline std::string TopScreen(app::Program& program) {
  const auto screens = program.stateDump()["screens"];
  return screens.empty() ? std::string() : screens.back().get<std::string>();
}

// Runs frames until the dump's screens end with `key` on top, at most `limit` frames.
inline bool StepUntilScreen(app::Program& program, const std::string& key, int limit = 400) {
  for (int i = 0; i < limit; ++i) {
    const auto screens = program.stateDump()["screens"];
    if (!screens.empty() && screens.back() == key) return true;
    program.step(1);
  }
  return false;
}

// Makes the data dir's saved game as a first start leaves it (through the main menu), then changes
// the saved record with `edit`, as a player who played on would have it.
inline void EditFirstSave(const DataDir& dir, const std::function<void(nlohmann::json&)>& edit) {
  {
    app::Program first(GameOptions(dir));
    first.start();
    ASSERT_TRUE(StepUntilScreen(first, "mainmenuscreen"));
  }
  const auto storePath = dir.path / "playerData.json";
  nlohmann::json store;
  {
    std::ifstream in(storePath);
    store = nlohmann::json::parse(in);
  }
  auto record = nlohmann::json::parse(store["playerData"].get<std::string>());
  edit(record);
  store["playerData"] = record.dump();
  std::ofstream(storePath) << store.dump();
}

}  // namespace scenario
