// The game's own sounds, as the shipped assets make them: every registration of the game finds
// its asset, loops join, renders repeat, and each sound's level suits what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "assets/SoundChecks.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/SoundRecipe.h"
#include "runtime/assets/Synthesizer.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/SoftLimiter.h"

namespace rt {
namespace {

struct Registration {
  std::string constant;
  std::string assetClass;
  double volume;
};

// The game's registration table, read from its source: this test program links the asset
// library only, and the table is the one place that pairs keys, assets and volumes.
std::vector<Registration> GameRegistrations() {
  std::ifstream in(VANDRELLE_GAME_SOURCE_DIR "/Utils/GameSounds.cpp");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  const std::regex entry(R"re(SoundRegistration\{V::(SOUND_\w+),\s*"(\w+)",\s*([0-9.]+)\})re");
  std::vector<Registration> out;
  for (std::sregex_iterator it(source.begin(), source.end(), entry), end; it != end; ++it) {
    out.push_back({(*it)[1], (*it)[2], std::stod((*it)[3])});
  }
  return out;
}

// The keys the game plays as counted loops (a clip's or a screen's looping sound); their assets
// must loop. The frog's idle loop has no registration and stays silent.
const std::set<std::string> kLoopKeys = {"SOUND_LEVEL_MUSIC",
                                         "SOUND_SHOP_MUSIC",
                                         "SOUND_MAIN_MENU_MUSIC",
                                         "SOUND_BUG_LADYBUG_BUZZ",
                                         "SOUND_BUG_BEE_BUZZ",
                                         "SOUND_BUG_FLY_BUZZ",
                                         "SOUND_BUG_FIREFLY_BUZZ",
                                         "SOUND_BUG_COCKROACH_BUZZ",
                                         "SOUND_BUG_DRAGONFLY_BUZZ",
                                         "SOUND_BUG_DRAGONFLY_MOVE",
                                         "SOUND_BUG_GOLDENCRICKET_BUZZ",
                                         "SOUND_BUG_GOLDENCRICKET_MOVE",
                                         "SOUND_PET_TURTLE_MOVE",
                                         "SOUND_PET_MANTIS_MOVE",
                                         "SOUND_PET_FATIGUED",
                                         "SOUND_STICK_BOOMSTICK_HUM_LOW",
                                         "SOUND_STICK_BOOMSTICK_HUM_HIGH",
                                         "SOUND_STICK_SHOCKSTICK_HUM_LOW",
                                         "SOUND_STICK_SHOCKSTICK_HUM_HIGH",
                                         "SOUND_STICK_STICKYSTICK_HUM_LOW",
                                         "SOUND_STICK_STICKYSTICK_HUM_HIGH",
                                         "SOUND_STICK_DIMMAKSTICK_HUM_LOW",
                                         "SOUND_STICK_DIMMAKSTICK_HUM_HIGH"};

const std::set<std::string> kMusic = {"LevelMusic", "ShopMusic", "MainMenuMusic",
                                      "SplashScreenSound"};

// What a sound may measure, by kind. Peaks and RMS are of the whole sound, in full-scale units.
struct Kind {
  const char* name;
  double minPeak, maxPeak;
  double minRms, maxRms;
  double maxSeconds;
};
// Music is normalised near full scale (0.5..0.95): its registration volume, not the asset,
// places it under the effects, and nothing in it should need the soft clip. Its RMS (0.06..0.3)
// is that of a dense mix that still has dynamics. A loop effect is heard for as long as a bug
// flies or a stick is held: its peak stays at 0.8 or below so that a drone never towers over
// the single effects, and its RMS (0.035..0.25) is steady enough to be told apart yet below the
// body of a hit. A single effect is short (1.5 s; 2.5 s for the boss's death, 4 s for the
// splash jingle), peaks firmly (0.3..0.95) and carries its energy in a brief body (RMS
// 0.05..0.4).
const Kind kMusicKind{"music", 0.5, 0.95, 0.06, 0.3, 70};
const Kind kLoopKind{"loop effect", 0.15, 0.8, 0.035, 0.25, 3};
const Kind kSingleKind{"single effect", 0.3, 0.95, 0.05, 0.4, 1.5};

double Peak(const SoundClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0;
}

double Rms(const SoundClip& clip) {
  double sum = 0;
  for (int16_t s : clip.samples) sum += (s / 32768.0) * (s / 32768.0);
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(clip.samples.size(), 1)));
}

class GameSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log_ = new DebugLog();
    registry_ = new ClassRegistry();
    library_ = new AssetLibrary(VANDRELLE_TEST_ASSETS_DIR, *registry_, *log_);
    library_->loadAll();
  }
  static void TearDownTestSuite() {
    delete library_;
    delete registry_;
    delete log_;
  }
  static std::shared_ptr<const SoundClip> sound(const std::string& name) {
    return library_->sound(name);
  }

  static DebugLog* log_;
  static ClassRegistry* registry_;
  static AssetLibrary* library_;
};

DebugLog* GameSounds::log_ = nullptr;
ClassRegistry* GameSounds::registry_ = nullptr;
AssetLibrary* GameSounds::library_ = nullptr;

TEST_F(GameSounds, EveryRegistrationFindsItsAsset) {
  const auto registrations = GameRegistrations();
  ASSERT_EQ(registrations.size(), 55u) << "the registration table could not be read";
  for (const Registration& r : registrations) {
    const auto clip = sound(r.assetClass);
    ASSERT_NE(clip, nullptr) << r.constant << " plays " << r.assetClass << ", which is missing";
    EXPECT_GT(clip->frameCount(), 0u) << r.assetClass;
  }
}

TEST_F(GameSounds, EverySoundLiesInTheRangeOfItsKind) {
  std::set<std::string> loops;
  for (const Registration& r : GameRegistrations()) {
    if (kLoopKeys.contains(r.constant)) loops.insert(r.assetClass);
  }
  for (const std::string& name : library_->soundNames()) {
    const auto clip = sound(name);
    Kind kind = kMusic.contains(name) ? kMusicKind : loops.contains(name) ? kLoopKind : kSingleKind;
    if (name == "SplashScreenSound") kind.maxSeconds = 4;
    if (name == "BossDeathSound") kind.maxSeconds = 2.5;
    const double peak = Peak(*clip);
    const double rms = Rms(*clip);
    const double seconds = clip->durationMs() / 1000;
    EXPECT_GE(peak, kind.minPeak) << name << " (" << kind.name << ") peaks too low";
    EXPECT_LE(peak, kind.maxPeak) << name << " (" << kind.name << ") peaks too high";
    EXPECT_GE(rms, kind.minRms) << name << " (" << kind.name << ") is too faint";
    EXPECT_LE(rms, kind.maxRms) << name << " (" << kind.name << ") is too loud";
    EXPECT_LE(seconds, kind.maxSeconds) << name << " (" << kind.name << ") is too long";
  }
}

TEST_F(GameSounds, LoopedSoundsJoinWithoutASeam) {
  for (const Registration& r : GameRegistrations()) {
    if (!kLoopKeys.contains(r.constant)) continue;
    SCOPED_TRACE(r.assetClass);
    const auto clip = sound(r.assetClass);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->durationMs(), 900) << "a loop this short would be heard repeating";
    ExpectSeamless(*clip);
  }
}

TEST_F(GameSounds, TheDaysMusicPlaysAMinuteBeforeItRepeats) {
  const auto music = sound("LevelMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_GE(music->durationMs(), 60000);
  // Not one bar over and over: the second half differs from the first.
  const auto left = Channel(*music, 0);
  const std::size_t half = left.size() / 2;
  double diff = 0, energy = 0;
  for (std::size_t i = 0; i < half; ++i) {
    diff += std::abs(left[i] - left[i + half]);
    energy += std::abs(left[i]);
  }
  EXPECT_GT(diff, 0.5 * energy);
}

TEST_F(GameSounds, RenderingARecipeAgainGivesTheSameSamples) {
  // The library renders in pieces between frames; a fresh render in one go must match it.
  for (const char* file : {"bugs.json", "music.json", "table.json"}) {
    std::ifstream in(std::string(VANDRELLE_TEST_ASSETS_DIR) + "/sounds/" + file);
    const auto recipes = nlohmann::json::parse(in);
    for (const auto& [name, value] : recipes.items()) {
      if (name.starts_with("_")) continue;
      std::vector<std::string> errors;
      const auto recipe = SoundRecipe::Parse(name, value, errors);
      ASSERT_TRUE(recipe) << name;
      const auto clip = sound(name);
      ASSERT_NE(clip, nullptr) << name;
      EXPECT_EQ(Synthesizer::Render(*recipe).samples, clip->samples) << name;
    }
  }
}

// The effective level of a key: its asset's RMS at the registration's volume (capped at 1).
double Effective(const Registration& r, const SoundClip& clip) {
  return std::min(1.0, r.volume) * Rms(clip);
}

TEST_F(GameSounds, MusicSitsUnderTheEffectsItPlaysWith) {
  std::map<std::string, double> level;
  std::vector<double> effects;
  for (const Registration& r : GameRegistrations()) {
    const auto clip = sound(r.assetClass);
    ASSERT_NE(clip, nullptr);
    level[r.constant] = Effective(r, *clip);
    if (!kLoopKeys.contains(r.constant) && !kMusic.contains(r.assetClass)) {
      effects.push_back(level[r.constant]);
    }
  }
  std::sort(effects.begin(), effects.end());
  const double median = effects[effects.size() / 2];
  // The main menu's music plays with nothing but the buttons and sets its own level.
  EXPECT_LT(level["SOUND_LEVEL_MUSIC"], 0.5 * median);
  EXPECT_LT(level["SOUND_SHOP_MUSIC"], 0.5 * median);
  EXPECT_LT(level["SOUND_LEVEL_MUSIC"], level["SOUND_STICK_NORMAL_HIT"]);
  EXPECT_LT(level["SOUND_SHOP_MUSIC"], level["SOUND_SHOP_BUY_PET"]);
}

TEST_F(GameSounds, ABusyMomentOfADayFitsTheMixersHeadroom) {
  // The music, three bugs of each of three kinds buzzing, a stick humming, and on top of it
  // at once a blast, a strike, a broken cookie and eight coin particles: mixed as the output
  // mixes them (each channel at a quarter, times its volume), the sum stays inside 16 bits,
  // so the mixer never cuts it flat and the limiter only bends it.
  const std::vector<std::pair<std::string, double>> moment = {{"LevelMusic", 0.25},
                                                              {"BeeBuzzSound", 1},
                                                              {"FlyBuzzSound", 1},
                                                              {"LadyBugBuzzSound", 1},
                                                              {"ShockStickHumHighSound", 1},
                                                              {"BoomStickHitSound", 0.5},
                                                              {"TableStrikeSound", 0.75},
                                                              {"CookieBreakSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1},
                                                              {"CoinsSound", 1}};
  std::vector<double> mix(2 * 44100, 0.0);
  for (const auto& [name, volume] : moment) {
    const auto clip = sound(name);
    ASSERT_NE(clip, nullptr) << name;
    for (std::size_t i = 0; i < mix.size() && i < clip->samples.size(); ++i) {
      mix[i] += SoftLimiter::attenuate(clip->samples[i]) * volume;
    }
  }
  double loudest = 0;
  for (double m : mix) loudest = std::max(loudest, std::fabs(m));
  EXPECT_LT(loudest, 32767) << "the mixer would clip";
  EXPECT_GT(loudest, 32767 / 4.0) << "the moment should be loud";
}

}  // namespace
}  // namespace rt
