/*
 * Binds the game's sound keys to sound assets and play volumes, and hands them to the
 * SoundManager. One constant table holds the bindings; the overload that takes a lookup walks it
 * in order, asks for a source by asset class and adds each source found under its key. The
 * overload without arguments only supplies a lookup backed by the current runtime's asset library,
 * so both take the same path.
 */
#include "game/Utils/GameSounds.h"

#include <array>

#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"

namespace game {
namespace {

using V = Vandrelle;

// The boom stick borrows the shock stick's hum assets; each key still gets its own entry and
// channel. Both shop purchases share one asset.
constexpr std::array kRegistrations{
    SoundRegistration{V::SOUND_SPLASH_SCREEN, "SplashScreenSound", 0.1},
    SoundRegistration{V::SOUND_LEVEL_MUSIC, "LevelMusic", 0.25},
    SoundRegistration{V::SOUND_SHOP_MUSIC, "ShopMusic", 0.1},
    SoundRegistration{V::SOUND_MAIN_MENU_MUSIC, "MainMenuMusic", 1},
    SoundRegistration{V::SOUND_BUG_LADYBUG_BUZZ, "LadyBugBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_BEE_BUZZ, "BeeBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_FLY_BUZZ, "FlyBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_FIREFLY_BUZZ, "FireflyBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_COCKROACH_BUZZ, "CockroachBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_DRAGONFLY_BUZZ, "DragonFlyBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_DRAGONFLY_MOVE, "DragonflyMoveSound", 0.5},
    SoundRegistration{V::SOUND_BUG_GOLDENCRICKET_BUZZ, "CricketBuzzSound", 0.5},
    SoundRegistration{V::SOUND_BUG_GOLDENCRICKET_MOVE, "CricketMoveSound", 0.5},
    SoundRegistration{V::SOUND_BUG_BOUNCE, "BugBounceSound", 1.5},
    SoundRegistration{V::SOUND_BUG_BOSS_DEATH, "BossDeathSound", 1},
    SoundRegistration{V::SOUND_COOKIE_BOUNCE, "CookieBounceSound", 0.05},
    SoundRegistration{V::SOUND_COOKIE_BREAK, "CookieBreakSound", 1},
    SoundRegistration{V::SOUND_COOKIE_COINS, "CoinsSound", 1},
    SoundRegistration{V::SOUND_TABLE_STRIKE, "TableStrikeSound", 0.75},
    SoundRegistration{V::SOUND_PET_TURTLE_MOVE, "TurtleMoveSound", 1},
    SoundRegistration{V::SOUND_PET_TURTLE_EAT, "TurtleEatSound", 0.25},
    SoundRegistration{V::SOUND_PET_MANTIS_MOVE, "MantisMoveSound", 1},
    SoundRegistration{V::SOUND_PET_MANTIS_EAT, "MantisEatSound", 0.25},
    SoundRegistration{V::SOUND_PET_FROG_MOVE, "FrogMoveSound", 0.5},
    SoundRegistration{V::SOUND_PET_FROG_EAT, "FrogEatSound", 0.25},
    SoundRegistration{V::SOUND_PET_FISH_EAT, "FishEatSound", 0.25},
    SoundRegistration{V::SOUND_PET_POOP, "PoopSound", 1.5},
    SoundRegistration{V::SOUND_PET_DEATH, "PetDeathSound", 1},
    SoundRegistration{V::SOUND_PET_FATIGUED, "PetFatigueSound", 0.75},
    SoundRegistration{V::SOUND_PET_UPGRADE, "PetLevelSound", 1},
    SoundRegistration{V::SOUND_STICK_HOVER, "HoverSticksSound", 1},
    SoundRegistration{V::SOUND_STICK_SELECT, "PickSticksSound", 1},
    SoundRegistration{V::SOUND_STICK_NORMAL_HIT, "NormalStickHitSound", 1},
    SoundRegistration{V::SOUND_STICK_NORMAL_MISS, "NormalStickMissSound", 1},
    SoundRegistration{V::SOUND_STICK_BOOMSTICK_HUM_LOW, "ShockStickHumLowSound", 1},
    SoundRegistration{V::SOUND_STICK_BOOMSTICK_HUM_HIGH, "ShockStickHumHighSound", 1},
    SoundRegistration{V::SOUND_STICK_BOOMSTICK_HIT, "BoomStickHitSound", 0.5},
    SoundRegistration{V::SOUND_STICK_SHOCKSTICK_HUM_LOW, "ShockStickHumLowSound", 1},
    SoundRegistration{V::SOUND_STICK_SHOCKSTICK_HUM_HIGH, "ShockStickHumHighSound", 1},
    SoundRegistration{V::SOUND_STICK_SHOCKSTICK_HIT, "ShockStickHitSound", 1},
    SoundRegistration{V::SOUND_STICK_STICKYSTICK_HUM_LOW, "StickyStickHumLowSound", 1},
    SoundRegistration{V::SOUND_STICK_STICKYSTICK_HUM_HIGH, "StickyStickHumHighSound", 1},
    SoundRegistration{V::SOUND_STICK_STICKYSTICK_HIT, "StickyStickHitSound", 1},
    SoundRegistration{V::SOUND_STICK_DIMMAKSTICK_HUM_LOW, "DimmakStickHumLowSound", 1},
    SoundRegistration{V::SOUND_STICK_DIMMAKSTICK_HUM_HIGH, "DimmakStickHumHighSound", 1},
    SoundRegistration{V::SOUND_STICK_DIMMAKSTICK_HIT, "DimmakStickHitSound", 1},
    SoundRegistration{V::SOUND_SHOP_BUY_PET, "ShopBuySound", 1},
    SoundRegistration{V::SOUND_SHOP_BUY_STICKS, "ShopBuySound", 1},
    SoundRegistration{V::SOUND_SHOP_BUZZ, "ShopBuzzSound", 1},
    SoundRegistration{V::SOUND_SHOP_ENTER, "ShopEnterSound", 1},
    SoundRegistration{V::SOUND_SHOP_LEAVE, "ShopLeaveSound", 1},
    SoundRegistration{V::SOUND_LEVEL_START, "LevelStartSound", 1},
    SoundRegistration{V::SOUND_LEVEL_BUG_WAVE, "WaveChangeSound", 1},
    SoundRegistration{V::SOUND_LEVEL_BOSS_WAVE, "BossWaveSound", 1},
    SoundRegistration{V::SOUND_LEVEL_END, "LevelEndSound", 1},
};

}  // namespace

// The span views the constexpr table, which has static storage, so it stays valid for the whole
// run and callers neither own nor copy the entries.
std::span<const SoundRegistration> GameSoundRegistrations() {
  return kRegistrations;
}

void RegisterGameSounds() {
  // The runtime must be installed before this call, because current() is used here without asking
  // installed() first.
  const rt::AssetLibrary& assets = rt::Runtime::current().assets();
  // Capturing the library by reference is enough: the other overload calls the lookup only while
  // it runs and doesn't keep it. The lambda converts to SoundLookup, which is what picks that
  // overload.
  RegisterGameSounds(
      [&assets](const std::string& assetClass) { return assets.soundSource(assetClass); });
}

// An empty SoundLookup would throw std::bad_function_call on the first entry, so callers must pass
// a real function.
void RegisterGameSounds(const SoundLookup& lookup) {
  for (const SoundRegistration& registration : kRegistrations) {
    // Asked once per key, not once per asset: ShopBuySound is looked up twice, for the pet and for
    // the sticks purchase, and each key is given its own result.
    auto sound = lookup(registration.assetClass);
    // A source that tests false skips only its own entry; the loop goes on with the rest of the
    // table.
    if (!sound) continue;
    // The volume goes on as the table has it, even 1.5 for the bug bounce; no limit is applied
    // here. The source is moved because this pass has no further use for it.
    SoundManager::AddSoundLoopKey(registration.key, std::move(sound), registration.volumePerPlay);
  }
}

}  // namespace game
