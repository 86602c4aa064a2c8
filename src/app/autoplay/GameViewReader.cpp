/*
 * Copies the live game into a GameView. Read starts with the screens and the day, looks ahead to
 * the next day, and then fills the table, buttons, shop and results as far as their screens are on
 * the stage. The See helpers turn one game object each into plain values, so nothing in the view
 * points back into the game except ids, which are bare addresses. Parts that are not on display
 * stay empty, and that is how the player tells them apart.
 */
#include "app/autoplay/GameViewReader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/VandrelleGame.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/GameCompleteScreen.h"
#include "game/UI/Screens/LevelOverLoseScreen.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Screens/ShopScreen.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Vandrelle.h"

namespace app::autoplay {
namespace {

using game::LevelPlayScreen;
using Registry = LevelPlayScreen::Registry;

// A wave that brings this many bugs at once is a crowd.
constexpr uint32_t kCrowdedWave = 10;

// Adds up quantities, not entries: a wave listing 6 of one bug and 4 of another has 10 and is a
// crowd.
uint32_t BugsIn(const game::LevelBugWave& wave) {
  uint32_t bugs = 0;
  for (const auto& entry : wave.bugsList) bugs += entry.Quantity();
  return bugs;
}

// A screen may be in the map without being shown, so it must also have a stage. Null stands for a
// missing key, a screen of another type and one off the stage alike.
template <class T>
std::shared_ptr<T> ScreenOnDisplay(const char* key) {
  const auto found = game::Vandrelle::screens.find(key);
  if (found == game::Vandrelle::screens.end()) return nullptr;
  auto screen = std::dynamic_pointer_cast<T>(found->second);
  return screen && screen->stage() != nullptr ? screen : nullptr;
}

// The registry tag that says where a bug is: free, held, falling, dead or leaving.
std::string PlaceOf(const Registry& registry, const game::Bug& bug) {
  for (const auto& tag : registry.GetTagsForObj(&bug)) {
    // These two tags do not say where the bug is, so they are passed over; a bug with no other tag
    // gets an empty place.
    if (tag != Registry::ALL_TAG && tag != LevelPlayScreen::TAG_EATEN) return tag;
  }
  return {};
}

BugView SeeBug(const Registry& registry, const game::Bug& bug) {
  BugView seen;
  seen.id = reinterpret_cast<uintptr_t>(&bug);
  seen.type = bug.bugType;
  seen.state = bug.bugState;
  seen.place = PlaceOf(registry, bug);
  seen.x = bug.x();
  seen.y = bug.y();
  seen.rotation = bug.rotation();
  seen.hitRect = bug.hitRect;
  seen.isBoss = bug.isBoss;
  seen.isBad = bug.isBadBug;
  seen.beingEaten = bug.isEaten;
  // A health total of 0 gives a share of 0 here, which also avoids dividing by zero.
  seen.health = bug.bossHealthTotal > 0 ? bug.bossHealthCurrent / bug.bossHealthTotal : 0;
  return seen;
}

PetView SeePet(const Registry& registry, const game::Pet& pet) {
  PetView seen;
  seen.id = reinterpret_cast<uintptr_t>(&pet);
  seen.type = pet.petType;
  seen.state = pet.petState;
  seen.level = pet.petLevel;
  seen.x = pet.x();
  seen.y = pet.y();
  seen.facingLeft = pet.facingLeft;
  // Read from the registry: a pet without the moving tag counts as dead on the table.
  seen.alive = registry.Has(&pet, LevelPlayScreen::TAG_MOVING);
  const rt::Rect& box = pet.hitRect;
  // The fish never turns; every other pet's reach mirrors with it.
  const bool mirrored = pet.facingLeft && pet.petType != game::Pet::PETTYPE_FISH;
  // The box is relative to the pet, so mirroring swaps its sides: with the pet at 100 and a box
  // from 20, 50 wide, the reach is 120 to 170, or 30 to 80 when mirrored.
  const double left = mirrored ? pet.x() - box.x - box.width : pet.x() + box.x;
  seen.reach = {left, pet.y() + box.y, box.width, box.height};
  return seen;
}

TableView SeeTable(const LevelPlayScreen& level) {
  TableView table;
  // Without a wave timer the index stays -1, and without level data the wave count stays 0.
  if (const auto& waves = level.WaveTimer()) table.waveIndex = waves->currentWaveIndex;
  if (const auto& day = level.CurrentLevelData()) {
    table.waveCount = static_cast<int32_t>(day->levelBugWaves.size());
    for (const auto& wave : day->levelBugWaves) table.bossWaves.push_back(wave.HasBoss());
  }
  table.paused = level.IsPaused();
  table.stickInHand = level.currentStickType;
  if (const auto& record = level.WorkingPlayerData()) {
    for (const auto& [kind, stick] : record->chopstickInventory) {
      // An empty inventory slot leaves its kind out of the map instead of listing it with 0.
      if (stick) table.sticks[kind] = stick->stickQuantity;
    }
  }
  // The cast only serves to reach Arm(); the fuel ratio is all that is read. With no arm or no
  // hand the fuel stays at 1, a full stick.
  auto* arm = const_cast<LevelPlayScreen&>(level).Arm();
  if (arm != nullptr && arm->currentHand) table.fuel = arm->currentHand->getFuelCurrentRatio();
  const auto& bugs = level.allBugs.GetDictForTag(Registry::ALL_TAG);
  table.bugs.reserve(bugs.size());
  for (const auto& object : bugs.snapshot()) {
    if (const auto* bug = dynamic_cast<const game::Bug*>(object.get())) {
      table.bugs.push_back(SeeBug(level.allBugs, *bug));
    }
  }
  for (const auto& object : level.allPets.GetDictForTag(Registry::ALL_TAG).snapshot()) {
    if (const auto* pet = dynamic_cast<const game::Pet*>(object.get())) {
      table.pets.push_back(SeePet(level.allPets, *pet));
    }
  }
  for (const auto& object : level.allCookies.GetDictForTag(Registry::ALL_TAG).snapshot()) {
    if (const auto* cookie = dynamic_cast<const game::Cookie*>(object.get())) {
      table.cookies.push_back({reinterpret_cast<uintptr_t>(cookie), cookie->cookieType,
                               cookie->cookieState, cookie->x(), cookie->y()});
    }
  }
  return table;
}

std::optional<uint32_t> ShownPrice(const game::ShopScreen& shop, const std::string& item) {
  const std::string text = shop.ItemCost(item);
  // Only a label made wholly of digits is a price, so "250" gives 250, while an empty label or one
  // with any other character means the item cannot be bought. The check also keeps stoul from
  // being given text without a number.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return static_cast<uint32_t>(std::stoul(text));
}

ShopView SeeShop(const game::ShopScreen& shop) {
  ShopView seen;
  // Coins, levels and sticks all come from the shop's working copy, so the planner sees them from
  // one and the same record.
  const game::PlayerData& record = shop.WorkingCopy();
  seen.coins = record.GetCurrentCoins();
  for (const auto& item : game::ShopScreen::PetItems()) {
    seen.petLevels[item] = record.getPetLevel(item);
    seen.prices[item] = ShownPrice(shop, item);
  }
  for (const auto& item : game::ShopScreen::StickItems()) {
    seen.sticks[item] = record.getStickQuantity(item);
    seen.prices[item] = ShownPrice(shop, item);
  }
  return seen;
}

DayResults SeeDayOver(const game::PlayerData& day) {
  DayResults results;
  results.coins = day.GetCurrentLevelCoins();
  results.score = day.GetCurrentLevelScore();
  results.totalScore = day.GetTotalScore();
  results.bugsCaught = day.getTotalKilledBugs();
  results.bossesKilled = day.GetCurrentLevelBossKills();
  for (const auto& [kind, pet] : day.petInventory) {
    // Empty inventory slots and dead pets are left out of the count.
    if (pet && !pet->isDead) ++results.petsAlive;
  }
  return results;
}

}  // namespace

GameView GameViewReader::Read(uint64_t frame) const {
  GameView view;
  view.frame = frame;
  view.screens = VandrelleGame::ScreenKeysOnDisplay();
  if (game::Vandrelle::playerData) view.dayIndex = game::Vandrelle::playerData->currentLevelIndex;
  view.dayCount = static_cast<uint32_t>(game::Vandrelle::levelsData.size());
  // On the last day there is no next one and both counts stay 0: with 20 days, index 18 still
  // looks at day 19 and index 19 looks at nothing.
  if (view.dayIndex + 1 < view.dayCount) {
    if (const auto& next = game::Vandrelle::levelsData[view.dayIndex + 1]) {
      for (const auto& wave : next->levelBugWaves) {
        view.bossesTomorrow += wave.HasBoss() ? 1 : 0;
        view.crowdsTomorrow += BugsIn(wave) >= kCrowdedWave ? 1 : 0;
      }
    }
  }
  const auto level = ScreenOnDisplay<LevelPlayScreen>(game::Vandrelle::LEVEL_PLAY_SCREEN);
  if (level) view.table = SeeTable(*level);
  // Walking the display tree for buttons is the costliest look of all, and a running day on top
  // has none the player wants.
  const bool dayRunsOnTop =
      view.table && !view.table->paused && view.TopScreen() == game::Vandrelle::LEVEL_PLAY_SCREEN;
  if (buttons_ && !dayRunsOnTop) {
    // The callback writes into the local view, so the walk has to make its calls before it returns
    // and must not keep the callback.
    buttons_([&view](ButtonView button) { view.buttons.push_back(std::move(button)); });
  }
  if (auto shop = ScreenOnDisplay<game::ShopScreen>(game::Vandrelle::SHOP_SCREEN)) {
    view.shop = SeeShop(*shop);
  }
  // A result needs both the screen on the stage and its player record. The win screen is asked
  // first, and the lose screen only if that gives nothing, so a view holds one result at most.
  if (ScreenOnDisplay<game::LevelOverWinScreen>(game::Vandrelle::LEVEL_OVER_WIN_SCREEN) &&
      game::LevelOverWinScreen::playerData) {
    view.dayOver = SeeDayOver(*game::LevelOverWinScreen::playerData);
  } else if (ScreenOnDisplay<game::LevelOverLoseScreen>(game::Vandrelle::LEVEL_OVER_LOSE_SCREEN) &&
             game::LevelOverLoseScreen::playerData) {
    view.dayOver = SeeDayOver(*game::LevelOverLoseScreen::playerData);
  }
  if (auto complete =
          ScreenOnDisplay<game::GameCompleteScreen>(game::Vandrelle::GAME_COMPLETE_SCREEN);
      complete && complete->playerData) {
    // Set only while the game-complete screen is up; the player copies it into its report before
    // clicking on.
    view.completeTotal = complete->playerData->GetTotalScore();
  }
  return view;
}

}  // namespace app::autoplay
