/*
 * Puts the preloader on the stage and describes the running game for state dumps. The object
 * itself holds only the preloader; the controller, the screens and the player's record are read
 * from the statics of game::Vandrelle, which may not be filled yet, so each reader copes with
 * their absence. The destructor resets those statics, so they do not outlive the run.
 */
#include "app/VandrelleGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/LocalStore.h"

namespace app {
namespace {

constexpr const char* kPreloaderClass = "PreloaderScreen";
constexpr const char* kPlayerDataStore = "playerData";
constexpr int kMaxDumpNesting = 64;

// The registry key of a screen object, or "".
std::string KeyOfScreen(const rt::DisplayObject* object) {
  // Compares addresses, so only the registered screen object itself matches, not something inside
  // it; screenKeyOf does the climbing.
  for (const auto& [key, screen] : game::Vandrelle::screens) {
    if (screen.get() == object) return key;
  }
  return {};
}

// Text that does not parse within the nesting limit becomes null, so one bad record does not cost
// the rest of the dump.
nlohmann::json ParsedOrNull(const std::string& text) {
  auto parsed = rt::ParseBoundedJson(text, kMaxDumpNesting);
  return parsed ? *parsed : nlohmann::json();
}

double Tidy(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

// A registry member's tags, sorted so that dumps compare byte for byte.
nlohmann::json SortedTags(const game::LevelPlayScreen::Registry& registry,
                          const rt::DisplayObject* object) {
  const auto& tags = registry.GetTagsForObj(object);
  std::vector<std::string> sorted(tags.begin(), tags.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// The table of the day on display: what is on it, in the order it joined.
nlohmann::json LevelState(const game::LevelPlayScreen& level) {
  using Registry = game::LevelPlayScreen::Registry;
  nlohmann::json bugs = nlohmann::json::array();
  for (const auto& object : level.allBugs.GetDictForTag(Registry::ALL_TAG).snapshot()) {
    // An object of another type under the tag is left out, as in the two loops below.
    const auto* bug = dynamic_cast<const game::Bug*>(object.get());
    if (bug == nullptr) continue;
    bugs.push_back({{"type", bug->bugType},
                    {"state", bug->bugState},
                    {"tags", SortedTags(level.allBugs, bug)},
                    {"x", Tidy(bug->x())},
                    {"y", Tidy(bug->y())},
                    {"isBoss", bug->isBoss},
                    {"bossHealthCurrent", Tidy(bug->bossHealthCurrent)}});
  }
  nlohmann::json pets = nlohmann::json::array();
  for (const auto& object : level.allPets.GetDictForTag(Registry::ALL_TAG).snapshot()) {
    const auto* pet = dynamic_cast<const game::Pet*>(object.get());
    if (pet == nullptr) continue;
    pets.push_back({{"type", pet->petType},
                    {"state", pet->petState},
                    {"level", pet->petLevel},
                    {"tags", SortedTags(level.allPets, pet)},
                    {"x", Tidy(pet->x())},
                    {"y", Tidy(pet->y())}});
  }
  nlohmann::json cookies = nlohmann::json::array();
  for (const auto& object : level.allCookies.GetDictForTag(Registry::ALL_TAG).snapshot()) {
    const auto* cookie = dynamic_cast<const game::Cookie*>(object.get());
    if (cookie == nullptr) continue;
    cookies.push_back({{"type", cookie->cookieType},
                       {"state", cookie->cookieState},
                       {"tags", SortedTags(level.allCookies, cookie)},
                       {"x", Tidy(cookie->x())},
                       {"y", Tidy(cookie->y())}});
  }
  const auto& record = level.WorkingPlayerData();
  const auto& waves = level.WaveTimer();
  // Without a wave timer the index is -1 and the time is not over. The record is parsed from its
  // own JSON text so that it nests as an object rather than a quoted string. Coins are only
  // counted, not listed.
  return {{"waveIndex", waves ? waves->currentWaveIndex : -1},
          {"isPaused", level.IsPaused()},
          {"isLevelTimeOver", waves && waves->IsLevelTimeOver()},
          {"currentStickType", level.currentStickType},
          {"playerData", record ? ParsedOrNull(record->toJSON()) : nlohmann::json()},
          {"bugs", bugs},
          {"pets", pets},
          {"cookies", cookies},
          {"coins", level.allCoins.GetDictForTag(Registry::ALL_TAG).size()}};
}

}  // namespace

VandrelleGame::VandrelleGame() = default;

VandrelleGame::~VandrelleGame() {
  // The parent's child list refers to the preloader too, so dropping preloader_ alone would leave
  // it on the stage. It may already have left, hence the check for a parent.
  if (preloader_ && preloader_->parent() != nullptr)
    preloader_->parent()->removeChild(preloader_.get());
  preloader_.reset();
  game::Vandrelle::ResetForNewRun();
}

void VandrelleGame::start(rt::Stage& stage) {
  // Made by its registered name. When that yields nothing, the stage stays empty and isStarting()
  // stays false.
  preloader_ = rt::Runtime::current().classes().create(kPreloaderClass);
  if (preloader_) stage.addChild(preloader_);
}

void VandrelleGame::contributeState(nlohmann::json& dump) const {
  dump["screens"] = ScreenKeysOnDisplay();
  const auto& record = game::Vandrelle::playerData;
  dump["playerData"] = record ? ParsedOrNull(record->toJSON()) : nlohmann::json();
  dump["stateText"] = record ? nlohmann::json(record->toString()) : nlohmann::json();
  // The store and the key inside it share one name. The value is a string holding JSON text, so it
  // is parsed once more here; a missing value or one of another type gives null. "playerData"
  // above is the live record and this the stored one, so the two can differ.
  const auto saved = rt::Runtime::current().stores().store(kPlayerDataStore).get(kPlayerDataStore);
  dump["saved"] =
      saved && saved->is_string() ? ParsedOrNull(saved->get<std::string>()) : nlohmann::json();
  dump["hasFinishedTutorial"] = game::Vandrelle::GetHasFinishedTutorial();
  const auto found = game::Vandrelle::screens.find(game::Vandrelle::LEVEL_PLAY_SCREEN);
  if (found != game::Vandrelle::screens.end()) {
    auto level = std::dynamic_pointer_cast<game::LevelPlayScreen>(found->second);
    // A level screen can be registered without being on the stage. "level" is then absent rather
    // than null, and readers of the dump have to test for it.
    if (level && level->stage() != nullptr) dump["level"] = LevelState(*level);
  }
}

bool VandrelleGame::isStarting() const {
  // False before start() as well, since there is no preloader yet; true from then until the
  // controller exists.
  return preloader_ != nullptr && game::Vandrelle::instance == nullptr;
}

std::vector<std::string> VandrelleGame::ScreenKeysOnDisplay() {
  std::vector<std::string> screens;
  if (game::Vandrelle::instance != nullptr) {
    for (const auto& child : game::Vandrelle::instance->children()) {
      // Children of the controller that are not registered screens have no key and are passed
      // over. With no controller the list is empty.
      if (std::string key = KeyOfScreen(child.get()); !key.empty())
        screens.push_back(std::move(key));
    }
  }
  return screens;
}

std::string VandrelleGame::screenKeyOf(const rt::DisplayObject& object) const {
  // Starts at the object itself and climbs, so a screen gives its own key and a button deep in a
  // panel gives that of the nearest screen around it. Reaching the top without a match gives "".
  for (const rt::DisplayObject* p = &object; p != nullptr; p = p->parent()) {
    if (std::string key = KeyOfScreen(p); !key.empty()) return key;
  }
  return {};
}

}  // namespace app
