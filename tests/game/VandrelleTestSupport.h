#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Animation/ClipResource.h"
#include "game/Branding/BrandingManager.h"
#include "game/Entities/PlayerData.h"
#include "game/GameTestSupport.h"
#include "game/Services/GameServices.h"
#include "game/Services/GameplayEventTracker.h"
#include "game/Services/LeaderboardService.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/Vandrelle.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "runtime/Runtime.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/Settings.h"

namespace vandrelletest {

// The state text of a record no one has played yet.
inline constexpr const char* kNewGameState =
    "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0";

// A screen of the test assets. It remembers how often it joined the display and the controller's
// record as it was the last time it did.
class FakeScreen : public game::Screen {
 public:
  explicit FakeScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr)
      : Screen(std::move(timeline)) {
    addedConnection_ = addEventListener(rt::EventType::AddedToStage, [this](rt::Event&) {
      ++timesAdded;
      const auto& record = game::Vandrelle::playerData;
      stateWhenAdded = record ? record->toString() : "";
      totalWhenAdded = record ? record->totalScore : 0;
    });
  }

  int timesAdded = 0;
  std::string stateWhenAdded;
  uint32_t totalWhenAdded = 0;

 private:
  rt::Connection addedConnection_;
};

// A screen that comes in through a three-frame animation.
class AnimatedFakeScreen : public FakeScreen {
 public:
  explicit AnimatedFakeScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr)
      : FakeScreen(std::move(timeline)) {
    SetIncomingAnimation(std::make_shared<game::ClipResource>(gametest::Frames(3)));
  }
};

// Writes every report as one line: "name(args)" plus what was on top of the controller then.
class RecordingTracker : public game::GameplayEventTracker {
 public:
  void beginGame(uint32_t score, const std::string& message, const std::string& state) override {
    add("beginGame", std::to_string(score) + "," + message + "," + state);
  }
  void beginLevel(uint32_t levelIndex, uint32_t score, const std::string& message,
                  const std::string& state) override {
    add("beginLevel",
        std::to_string(levelIndex) + "," + std::to_string(score) + "," + message + "," + state);
  }
  void endLevel(uint32_t score, const std::string& message, const std::string& state) override {
    add("endLevel", std::to_string(score) + "," + message + "," + state);
  }
  void endGame(uint32_t score, const std::string& message, const std::string& state) override {
    add("endGame", std::to_string(score) + "," + message + "," + state);
  }
  void checkpoint(uint32_t score, const std::string& message, const std::string& state) override {
    add("checkpoint", std::to_string(score) + "," + message + "," + state);
  }
  void alert(uint32_t score, const std::string& message, const std::string& state) override {
    add("alert", std::to_string(score) + "," + message + "," + state);
  }

  std::vector<std::string> reports;
  // The registry key of the controller's topmost screen at each report ("" for none).
  std::vector<std::string> topScreenAtReport;

 private:
  void add(const std::string& name, const std::string& args) {
    reports.push_back(name + "(" + args + ")");
    std::string top;
    if (auto* controller = game::Vandrelle::instance; controller && controller->numChildren() > 0) {
      const auto* child = controller->getChildAt(controller->numChildren() - 1).get();
      for (const auto& [key, screen] : game::Vandrelle::screens) {
        if (screen.get() == child) top = key;
      }
    }
    topScreenAtReport.push_back(top);
  }
};

class RecordingLeaderboard : public game::LeaderboardService {
 public:
  struct Call {
    std::string boardId;
    std::optional<uint32_t> offeredScore;
    std::function<void()> onClose;
  };
  void connect(const std::string& /*gameId*/) override {}
  void showLeaderboard(const std::string& boardId, std::optional<uint32_t> offeredScore,
                       std::function<void()> onClose) override {
    calls.push_back({boardId, offeredScore, std::move(onClose)});
  }
  std::vector<Call> calls;
};

// The screen assets of the controller, all on fake screen classes. Intro_12_Boss and Intro6_6 are
// left out on purpose: their places stay empty.
inline nlohmann::json TestScreenManifest() {
  nlohmann::json manifest = nlohmann::json::object();
  for (const char* name :
       {"Main_Menu_Screen", "Level_Continue_Screen", "Credits_Screen", "Instructions_Screen",
        "Level_Pause_Screen", "Level_Over_Lose_Screen", "Level_Over_Win_Screen", "Shop_Screen",
        "Intro_1_Feeding", "Intro_2_Turtle", "Intro_3_Stickmeter", "Intro_4_Mantis",
        "Intro_5_BoomSticky", "Intro_6_Sticky", "Intro_7_Frog", "Intro_8_BadDimMak", "Intro_9_Fish",
        "Intro_10_BugTimer", "Intro_11_Cricket"}) {
    manifest[name] = {{"frames", 1}, {"base", "FakeScreen"}};
  }
  manifest["Game_Complete_Screen"] = {{"frames", 1}, {"base", "AnimatedFakeScreen"}};
  manifest["Test_Narrative_Layer"] = {{"frames", 1}};
  manifest["Level_Play_Screen"] = {
      {"frames", 1},
      {"base", "FakeScreen"},
      {"layers", {{{"name", "narrativeLayer"}, {"clip", "Test_Narrative_Layer"}}}}};
  for (const char* name :
       {"Intro1_1", "Intro1_2",       "Intro1_3",       "Intro1_4", "Intro_Unlock_1", "Intro2_1",
        "Intro2_2", "Intro2_3",       "Intro2_4",       "Intro2_5", "Intro_Unlock_2", "Intro3_1",
        "Intro3_2", "Intro3_3",       "Intro_Unlock_3", "Intro4_1", "Intro4_2",       "Intro4_3",
        "Intro4_4", "Intro_Unlock_4", "Intro5_1",       "Intro5_2", "Intro5_3",       "Intro5_4",
        "Intro5_5", "Intro6_1",       "Intro6_2",       "Intro6_3", "Intro6_4",       "Intro6_5"}) {
    manifest[name] = {{"frames", 4}, {"base", "NarrativeScreen"}};
  }
  return manifest;
}

// A controller over the fake screens, with recording services and a few settings.
class ControllerTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::Vandrelle::ResetForNewRun();
    game::BrandingManager::Reset();

    std::filesystem::create_directories(assetsFolder.path() / "screens");
    std::ofstream(assetsFolder.path() / "screens" / "controller.json")
        << TestScreenManifest().dump(2);
    env.classes.registerClipClass("FakeScreen", [](std::shared_ptr<const rt::Timeline> t) {
      return std::make_shared<FakeScreen>(std::move(t));
    });
    env.classes.registerClipClass("AnimatedFakeScreen", [](std::shared_ptr<const rt::Timeline> t) {
      return std::make_shared<AnimatedFakeScreen>(std::move(t));
    });
    env.classes.registerClipClass("NarrativeScreen", [](std::shared_ptr<const rt::Timeline> t) {
      return std::make_shared<game::NarrativeScreen>(std::move(t));
    });
    env.classes.registerClass("SplashScreen", [] { return std::make_shared<FakeScreen>(); });
    env.loadAssets(assetsFolder.path());

    settings = rt::Settings(nlohmann::json{
        {"leaderboardBoardTable", {12, 4, 0, 9, 15, 3, 10, 7, 1, 13, 6, 8, 2, 14, 5, 11}},
        {"makerWebsite", "https://maker.example/"}});
    rt::Runtime::Services services = rt::Runtime::current().services();
    services.settings = &settings;
    runtime = std::make_unique<rt::Runtime>(services);

    auto& outside = game::GameServices::Current();
    outside = game::GameServices{};
    outside.eventTracker = &tracker;
    outside.leaderboard = &leaderboard;
  }

  void TearDown() override {
    env.stage->removeChildren();
    controller.reset();
    game::GameServices::Current() = game::GameServices{};
    game::BrandingManager::Reset();
    game::OrvelClient::Reset();
    runtime.reset();
    GameTest::TearDown();
  }

  // Makes the controller and puts it on the stage, as the preloader does.
  void Start() {
    controller = std::make_shared<game::Vandrelle>();
    env.stage->addChild(controller);
  }

  static std::shared_ptr<FakeScreen> Registered(const std::string& key) {
    auto found = game::Vandrelle::screens.find(key);
    if (found == game::Vandrelle::screens.end()) return nullptr;
    return std::dynamic_pointer_cast<FakeScreen>(found->second);
  }

  // The controller's children, bottom first.
  [[nodiscard]] std::vector<rt::DisplayObject*> Shown() const {
    std::vector<rt::DisplayObject*> shown;
    for (const auto& child : controller->children()) shown.push_back(child.get());
    return shown;
  }
  [[nodiscard]] bool IsShown(const std::shared_ptr<FakeScreen>& screen) const {
    return screen && screen->parent() == controller.get();
  }

  // What a store holds on disk (read afresh, not through the runtime's open stores).
  [[nodiscard]] std::optional<nlohmann::json> OnDisk(const std::string& store,
                                                     const std::string& key) const {
    return rt::LocalStore(env.storeFolder.path(), store).get(key);
  }
  // The state text of the record saved on disk; "" when none can be read.
  [[nodiscard]] std::string SavedState() const {
    const auto text = OnDisk("playerData", "playerData");
    if (!text || !text->is_string()) return "";
    auto record = game::PlayerData::fromJSON(text->get<std::string>());
    return record ? record->toString() : "";
  }
  // Writes a value to disk for the next start, as an earlier run would have (the runtime's own
  // stores open their files only when the controller first asks).
  void StoreBeforeStart(const std::string& store, const std::string& key, nlohmann::json value) {
    rt::LocalStore opened(env.storeFolder.path(), store);
    opened.set(key, std::move(value));
    ASSERT_TRUE(opened.flush());
  }

  testsupport::TestRuntime::TemporaryFolder assetsFolder;
  rt::Settings settings;
  std::unique_ptr<rt::Runtime> runtime;
  RecordingTracker tracker;
  RecordingLeaderboard leaderboard;
  std::shared_ptr<game::Vandrelle> controller;
};

}  // namespace vandrelletest
