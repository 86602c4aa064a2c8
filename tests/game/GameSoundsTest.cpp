#include "game/Utils/GameSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

using V = Vandrelle;

// Every sound constant of the controller.
const std::vector<std::string> kAllSoundConstants = {
    V::SOUND_SPLASH_SCREEN,
    V::SOUND_LEVEL_MUSIC,
    V::SOUND_SHOP_MUSIC,
    V::SOUND_MAIN_MENU_MUSIC,
    V::SOUND_BUG_LADYBUG_BUZZ,
    V::SOUND_BUG_BEE_BUZZ,
    V::SOUND_BUG_FLY_BUZZ,
    V::SOUND_BUG_FIREFLY_BUZZ,
    V::SOUND_BUG_COCKROACH_BUZZ,
    V::SOUND_BUG_DRAGONFLY_BUZZ,
    V::SOUND_BUG_DRAGONFLY_MOVE,
    V::SOUND_BUG_GOLDENCRICKET_BUZZ,
    V::SOUND_BUG_GOLDENCRICKET_MOVE,
    V::SOUND_BUG_BOUNCE,
    V::SOUND_BUG_BOSS_DEATH,
    V::SOUND_COOKIE_BOUNCE,
    V::SOUND_COOKIE_BREAK,
    V::SOUND_COOKIE_COINS,
    V::SOUND_TABLE_STRIKE,
    V::SOUND_PET_TURTLE_MOVE,
    V::SOUND_PET_TURTLE_EAT,
    V::SOUND_PET_MANTIS_MOVE,
    V::SOUND_PET_MANTIS_EAT,
    V::SOUND_PET_FROG_MOVE,
    V::SOUND_PET_FROG_IDLE,
    V::SOUND_PET_FROG_EAT,
    V::SOUND_PET_FISH_EAT,
    V::SOUND_PET_POOP,
    V::SOUND_PET_DEATH,
    V::SOUND_PET_FATIGUED,
    V::SOUND_PET_UPGRADE,
    V::SOUND_STICK_HOVER,
    V::SOUND_STICK_SELECT,
    V::SOUND_STICK_NORMAL_HIT,
    V::SOUND_STICK_NORMAL_MISS,
    V::SOUND_STICK_BOOMSTICK_HUM_LOW,
    V::SOUND_STICK_BOOMSTICK_HUM_HIGH,
    V::SOUND_STICK_BOOMSTICK_HIT,
    V::SOUND_STICK_SHOCKSTICK_HUM_LOW,
    V::SOUND_STICK_SHOCKSTICK_HUM_HIGH,
    V::SOUND_STICK_SHOCKSTICK_HIT,
    V::SOUND_STICK_STICKYSTICK_HUM_LOW,
    V::SOUND_STICK_STICKYSTICK_HUM_HIGH,
    V::SOUND_STICK_STICKYSTICK_HIT,
    V::SOUND_STICK_DIMMAKSTICK_HUM_LOW,
    V::SOUND_STICK_DIMMAKSTICK_HUM_HIGH,
    V::SOUND_STICK_DIMMAKSTICK_HIT,
    V::SOUND_SHOP_BUY_PET,
    V::SOUND_SHOP_BUY_STICKS,
    V::SOUND_SHOP_BUZZ,
    V::SOUND_SHOP_ENTER,
    V::SOUND_SHOP_LEAVE,
    V::SOUND_LEVEL_START,
    V::SOUND_LEVEL_BUG_WAVE,
    V::SOUND_LEVEL_BOSS_WAVE,
    V::SOUND_LEVEL_END,
};

// emplace keeps the first registration of a key and drops later ones, so a duplicate shows up as a
// map smaller than the registration list.
std::map<std::string, SoundRegistration> ByKey() {
  std::map<std::string, SoundRegistration> byKey;
  for (const SoundRegistration& r : GameSoundRegistrations()) byKey.emplace(r.key, r);
  return byKey;
}

class GameSoundsTest : public gametest::GameTest {};

TEST_F(GameSoundsTest, FiftySixDistinctKeysAndFiftyFiveRegistrations) {
  const std::set<std::string> distinct(kAllSoundConstants.begin(), kAllSoundConstants.end());
  EXPECT_EQ(kAllSoundConstants.size(), 56u);
  // A set smaller than the list would mean that two constants carry the same text and so would
  // name one sound.
  EXPECT_EQ(distinct.size(), 56u);

  EXPECT_EQ(GameSoundRegistrations().size(), 55u);
  const auto byKey = ByKey();
  EXPECT_EQ(byKey.size(), 55u) << "a key is registered twice";
  for (const auto& [key, registration] : byKey) {
    EXPECT_TRUE(distinct.contains(key)) << key << " is not a sound constant";
  }
  for (const std::string& key : kAllSoundConstants) {
    // Together with the loop above this checks both directions: each registered key is a constant,
    // and each constant except SOUND_PET_FROG_IDLE is registered.
    EXPECT_EQ(byKey.contains(key), key != V::SOUND_PET_FROG_IDLE) << key;
  }
}

// One pinned row. The strings are std::string, so the comparisons are by text and not by pointer.
struct SettledCase {
  std::string constant;
  std::string keyText;
  std::string assetClass;
  double volume;
};

// Pins pairings that can't be worked out from the constant names. For example, the dimmak low hum
// has the key text "dimmakhumhigh" but the asset DimmakStickHumLowSound, and the boomstick hums
// use the ShockStick assets. Volumes here are as listed in the table, before registering caps
// them, hence the 1.5 rows.
TEST_F(GameSoundsTest, TheSettledPointsHold) {
  const SettledCase cases[] = {
      {V::SOUND_STICK_STICKYSTICK_HUM_HIGH, "stickystikhumhigh", "StickyStickHumHighSound", 1},
      {V::SOUND_STICK_DIMMAKSTICK_HUM_LOW, "dimmakhumhigh", "DimmakStickHumLowSound", 1},
      {V::SOUND_STICK_DIMMAKSTICK_HUM_HIGH, "dimmakhumlow", "DimmakStickHumHighSound", 1},
      {V::SOUND_STICK_BOOMSTICK_HUM_LOW, "boomstickhumlow", "ShockStickHumLowSound", 1},
      {V::SOUND_STICK_BOOMSTICK_HUM_HIGH, "boomstickhumhigh", "ShockStickHumHighSound", 1},
      {V::SOUND_SHOP_BUY_PET, "shopbuypet", "ShopBuySound", 1},
      {V::SOUND_SHOP_BUY_STICKS, "shopbuysticks", "ShopBuySound", 1},
      {V::SOUND_BUG_BOUNCE, "bugbounce", "BugBounceSound", 1.5},
      {V::SOUND_PET_POOP, "petpoop", "PoopSound", 1.5},
      {V::SOUND_COOKIE_BOUNCE, "cookiebounce", "CookieBounceSound", 0.05},
      {V::SOUND_LEVEL_MUSIC, "levelmusic", "LevelMusic", 0.25},
  };
  const auto byKey = ByKey();
  for (const SettledCase& c : cases) {
    SCOPED_TRACE(c.keyText);
    EXPECT_EQ(c.constant, c.keyText);
    auto it = byKey.find(c.constant);
    // Guards the dereferences below; a missing key ends the test, so later rows go unchecked.
    ASSERT_NE(it, byKey.end());
    EXPECT_EQ(std::string(it->second.assetClass), c.assetClass);
    EXPECT_DOUBLE_EQ(it->second.volumePerPlay, c.volume);
  }
}

TEST_F(GameSoundsTest, RegisteringCapsVolumesAndGivesEachKeyItsOwnChannel) {
  std::vector<std::string> asked;
  RegisterGameSounds([&asked](const std::string& assetClass) {
    asked.push_back(assetClass);
    return gametest::Sound(assetClass);
  });
  // The loader is asked once per registration, not once per distinct asset: ShopBuySound serves
  // two keys and is requested for both.
  EXPECT_EQ(asked.size(), 55u);
  EXPECT_EQ(SoundManager::FindEntry(V::SOUND_PET_FROG_IDLE), nullptr);
  // Both are listed at 1.5 in the table, and their entries must hold 1.
  for (const char* capped : {V::SOUND_BUG_BOUNCE, V::SOUND_PET_POOP}) {
    const SoundEntry* entry = SoundManager::FindEntry(capped);
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->volumePerPlay, 1) << capped;
  }

  // The boom and shock sticks' low hums are one asset on two keys: two channels.
  SoundManager::AddSoundLoopPlay(V::SOUND_STICK_BOOMSTICK_HUM_LOW);
  SoundManager::AddSoundLoopPlay(V::SOUND_STICK_SHOCKSTICK_HUM_LOW);
  // Playing matches on the clip's class, so it counts the loops of both keys. Stopping one must
  // leave the other sounding, taking the count from 2 to 1.
  EXPECT_EQ(Playing("ShockStickHumLowSound").size(), 2u);
  SoundManager::SubtractSoundLoopPlay(V::SOUND_STICK_BOOMSTICK_HUM_LOW);
  EXPECT_EQ(Playing("ShockStickHumLowSound").size(), 1u);

  // Drops the events recorded for the loops above, so that the bounce is the only event and sits
  // at index 0.
  env.audio.clearEvents();
  SoundManager::PlaySingle(V::SOUND_BUG_BOUNCE);
  ASSERT_EQ(env.audio.events().size(), 1u);
  EXPECT_DOUBLE_EQ(env.audio.events()[0].volume, 1);
}

// A loader returning null must leave no entry for that key, while the keys after or before it
// still register.
TEST_F(GameSoundsTest, AMissingAssetLeavesOnlyItsKeySilent) {
  RegisterGameSounds([](const std::string& assetClass) {
    return assetClass == "LevelMusic" ? nullptr : gametest::Sound(assetClass);
  });
  EXPECT_EQ(SoundManager::FindEntry(V::SOUND_LEVEL_MUSIC), nullptr);
  EXPECT_NE(SoundManager::FindEntry(V::SOUND_SHOP_MUSIC), nullptr);
}

TEST_F(GameSoundsTest, RegistersFromTheRuntimesAssetLibrary) {
  testsupport::TestRuntime::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "sounds");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before loadAssets reads it. The folder has to exist first, since ofstream doesn't
  // create directories.
  std::ofstream(folder.path() / "sounds" / "some.json") << R"({
    "LevelMusic": { "duration": 0.2, "voices": [ { "wave": "sine", "freq": 220 } ] },
    "BugBounceSound": { "duration": 0.1, "voices": [ { "wave": "square", "freq": 330 } ] }
  })";
  env.loadAssets(folder.path());
  // Stops here if loading failed, so that the checks below can only fail because of registering or
  // playing.
  ASSERT_TRUE(env.assets->hasSound("LevelMusic")) << "the library did not load the recipes";

  RegisterGameSounds();
  // Only the keys whose assets the library has are registered.
  EXPECT_NE(SoundManager::FindEntry(V::SOUND_LEVEL_MUSIC), nullptr);
  EXPECT_NE(SoundManager::FindEntry(V::SOUND_BUG_BOUNCE), nullptr);
  EXPECT_EQ(SoundManager::FindEntry(V::SOUND_SHOP_MUSIC), nullptr);
  SoundManager::AddSoundLoopPlay(V::SOUND_LEVEL_MUSIC);
  // Must be an ASSERT, as the next line indexes the first element. The 0.25 there is the table's
  // volume for this key carried through to the channel.
  ASSERT_EQ(Playing("LevelMusic").size(), 1u);
  EXPECT_DOUBLE_EQ(Playing("LevelMusic")[0].volume, 0.25);
}

}  // namespace
}  // namespace game
