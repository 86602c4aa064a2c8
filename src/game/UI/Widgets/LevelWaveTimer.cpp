/*
 * Runs the day wave by wave and moves a strip of tiles to match. LoadLevelData builds the strip
 * and starts the first wave through ChangeToNextWave; from then on onTick either slides the strip
 * or, once the timer has lapsed, calls ChangeToNextWave again. currentWaveIndex ties the parts
 * together, choosing the wave's data, its tile background, the strip's place and the sound. Tiles
 * and backgrounds are built in the order of levelBugWaves, so one index serves all three.
 */
#include "game/UI/Widgets/LevelWaveTimer.h"

#include <cmath>
#include <utility>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/LevelData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

// The icons of a tile spread over a band reaching this far beyond its top and bottom.
constexpr double kIconBandOverhang = 20;

struct BugKind {
  const char* type;
  const char* icon;
  double bossHealth;
};
// A type that is not listed here gets no icon, and 100 as its default boss health.
constexpr BugKind kBugKinds[] = {
    {Bug::BUGTYPE_LADYBUG, "Ladybug_Token", 100},
    {Bug::BUGTYPE_BEE, "Bee_Token", 90},
    {Bug::BUGTYPE_FLY, "Fly_Token", 60},
    {Bug::BUGTYPE_DRAGONFLY, "Dragonfly_Token", 75},
    {Bug::BUGTYPE_FIREFLY, "Firefly_Token", 95},
    {Bug::BUGTYPE_COCKROACH, "Cockroach_Token", 135},
    {Bug::BUGTYPE_GOLDENCRICKET, "Cricket_Token", 40},
};

const BugKind* FindKind(const std::string& type) {
  for (const BugKind& kind : kBugKinds) {
    if (type == kind.type) return &kind;
  }
  return nullptr;
}

}  // namespace

LevelWaveTimer::LevelWaveTimer(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  // The cast also gives null when the child exists but is not a container, and then a strip is
  // made as well.
  tilestrip = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(getChildByName("tilestrip"));
  if (!tilestrip) {
    // Art without a holder still gets a strip, at the widget's origin.
    tilestrip = std::make_shared<rt::DisplayObjectContainer>();
    tilestrip->setName("tilestrip");
    addChild(tilestrip);
  }
  if (auto* holder = tilestrip->asClip()) holder->stop();
}

LevelWaveTimer::~LevelWaveTimer() = default;

double LevelWaveTimer::DefaultBossHealth(const std::string& type) {
  const BugKind* kind = FindKind(type);
  return kind != nullptr ? kind->bossHealth : 100;
}

std::shared_ptr<ClipResource> LevelWaveTimer::GetIconForBugType(const std::string& type) {
  const BugKind* kind = FindKind(type);
  return kind != nullptr ? ClipResource::FromAsset(kind->icon) : nullptr;
}

std::shared_ptr<ClipResource> LevelWaveTimer::GetTileForBugBalance(double ratio, bool isBoss) {
  const char* tileClass = "Tile_Blue";
  // A NaN ratio fails every comparison and stays blue.
  if (isBoss) {
    tileClass = "Tile_Purple";
  } else if (ratio >= 0.8) {
    tileClass = "Tile_Red";
  } else if (ratio >= 0.6) {
    // The limits are tried from the highest down and the first one met decides: 3 bad bugs of 4
    // give 0.75, which misses 0.8 and takes orange.
    tileClass = "Tile_Orange";
  } else if (ratio >= 0.4) {
    tileClass = "Tile_Yellow";
  } else if (ratio >= 0.2) {
    tileClass = "Tile_Green";
  }
  auto tile = ClipResource::FromAsset(tileClass);
  tile->shouldAutoPlay = false;
  tile->shouldLoop = false;
  tile->stop();
  return tile;
}

void LevelWaveTimer::LoadLevelData(std::shared_ptr<const LevelData> day, LevelPlayScreen* level) {
  levelData = std::move(day);
  parentLevel = level;
  // The tiles must exist before ChangeToNextWave below, which plays the first wave's background.
  // The index is set to -1 because that call adds 1 before it reads a wave.
  MakeWaveTileStrip();
  waveTimer = Timer(0);
  currentWaveIndex = -1;
  isLevelTimeOver = false;
  ChangeToNextWave();
}

void LevelWaveTimer::MakeWaveTileStrip() {
  tiles.clear();
  tileBackgrounds_.clear();
  auto strip = std::make_shared<rt::DisplayObjectContainer>();
  const std::size_t waveCount = levelData ? levelData->levelBugWaves.size() : 0;
  for (std::size_t k = 0; k < waveCount; ++k) {
    auto tile = MakeTile(levelData->levelBugWaves[k], k);
    strip->addChild(tile);
    tiles.push_back(tile);
  }
  auto tail = ClipResource::FromAsset("Tile_Tail");
  // The tail sits above the topmost tile: with 5 waves its y is -(5 x 120 + 400) = -1000.
  tail->setY(-(static_cast<double>(waveCount) * WAVE_TILE_LENGTH + WAVE_TAIL_LENGTH));
  strip->addChild(tail);

  tilestrip->removeChildren();
  tilestrip->addChild(strip);
  strip->setCacheAsBitmap(true);
}

std::shared_ptr<rt::DisplayObjectContainer> LevelWaveTimer::MakeTile(const LevelBugWave& wave,
                                                                     std::size_t k) {
  auto tile = std::make_shared<rt::DisplayObjectContainer>();
  // The added 1 leaves a gap at both ends of the band and avoids dividing by zero for an empty
  // wave. Three entries give 160 / 4 = 40, so the icons stand at 20, 60 and 100.
  const double spacing =
      (WAVE_TILE_LENGTH + 2 * kIconBandOverhang) / static_cast<double>(wave.bugsList.size() + 1);
  double total = 0;
  double bad = 0;
  bool holdsBoss = false;
  for (std::size_t i = 0; i < wave.bugsList.size(); ++i) {
    const LevelBugEntry& entry = wave.bugsList[i];
    auto icon = GetIconForBugType(entry.bugType);
    // An entry of unknown type keeps its gap on the tile but counts neither towards the ratio nor
    // as a boss.
    if (!icon) continue;
    icon->setPosition(WAVE_TILE_CENTERLINE,
                      static_cast<double>(i + 1) * spacing - kIconBandOverhang);
    tile->addChild(icon);
    total += entry.bugQty;
    if (Bug::GetIsBugTypeBad(entry.bugType)) bad += entry.bugQty;
    holdsBoss = holdsBoss || entry.isBoss;
  }
  // No bugs, no ratio: 0 / 0 is NaN, which gives the blue tile.
  auto background = GetTileForBugBalance(bad / total, holdsBoss);
  // The colour is known only after the loop, so the background is slipped in at index 0, behind
  // the icons.
  tile->addChildAt(background, 0);
  // Tiles stack upwards, the first at -120 and the second at -240, so sliding the strip down
  // brings on later waves.
  tile->setY(-static_cast<double>(k + 1) * WAVE_TILE_LENGTH);
  tileBackgrounds_.push_back(background);
  return tile;
}

void LevelWaveTimer::onTick() {
  // The timer moves on before the check, so a wave ends in the same frame in which its time runs
  // out.
  waveTimer.onTick();
  if (WaveChangeCheck()) {
    ChangeToNextWave();
  } else {
    SetCurrentWaveProgress(waveTimer.getPercentage() / 100);
  }
}

bool LevelWaveTimer::WaveChangeCheck() const {
  return waveTimer.hasLapsed();
}

void LevelWaveTimer::SetCurrentWaveProgress(double progress) {
  // Halfway through wave index 2 the strip is at 60 + 240 + 363 = 663, which puts that wave's
  // tile, at -360, at 303. Each wave's tile starts from 243.
  tilestrip->setY(progress * WAVE_TILE_LENGTH + currentWaveIndex * WAVE_TILE_LENGTH +
                  STRIP_START_OFFSET);
}

void LevelWaveTimer::ChangeToNextWave() {
  // This comes before BringInWave, so that the new wave's own bugs are not sent off with the old
  // ones.
  SendFreeBugsAway();
  currentWaveIndex += 1;
  const std::size_t waveCount = levelData ? levelData->levelBugWaves.size() : 0;
  bool isBossWave = false;
  if (currentWaveIndex >= 0 && static_cast<std::size_t>(currentWaveIndex) < waveCount) {
    const LevelBugWave& wave = levelData->levelBugWaves[static_cast<std::size_t>(currentWaveIndex)];
    isBossWave = wave.HasBoss();
    BringInWave(wave);
    if (parentLevel != nullptr) parentLevel->SetBossLifePercent(isBossWave ? 1 : 0);
    // The timer is cleared before it gets its new length and starts, so the wave does not inherit
    // time from the last one.
    waveTimer.StopAndReset();
    waveTimer.durationMS = rt::ToUint32(isBossWave ? BOSS_WAVE_MS : wave.durationMS);
    waveTimer.Start();
    SetCurrentWaveProgress(0);
    isLevelTimeOver = false;
    // An index of 0 means the wave has no narrative.
    if (wave.narrativeIndex > 0 && !Vandrelle::GetHasFinishedTutorial()) {
      Vandrelle::ShowNarrativeScreen(wave.narrativeIndex);
    }
  } else {
    // A day without waves, or no day at all, comes here on the first call.
    isLevelTimeOver = true;
  }
  PlayWaveSound(isBossWave);
}

void LevelWaveTimer::SendFreeBugsAway() {
  if (parentLevel == nullptr) return;
  // Held, falling and dead bugs stay; a live boss leaves with the rest.
  parentLevel->allBugs.ForEachInTag(LevelPlayScreen::TAG_MOVING, [this](const auto& object) {
    if (auto* bug = dynamic_cast<Bug*>(object.get())) parentLevel->FleeBug(*bug);
  });
}

void LevelWaveTimer::BringInWave(const LevelBugWave& wave) {
  const auto index = static_cast<std::size_t>(currentWaveIndex);
  // This stands before the check for a level, so the tile plays even when there is no level to
  // receive bugs.
  if (index < tileBackgrounds_.size()) tileBackgrounds_[index]->gotoAndPlay(1);
  if (parentLevel == nullptr) return;
  for (const LevelBugEntry& entry : wave.bugsList) {
    // A health of 0 or less in the entry means the kind's default, such as 90 for a bee.
    const double health =
        entry.bossHealth > 0 ? entry.bossHealth : DefaultBossHealth(entry.bugType);
    for (uint32_t n = 0; n < entry.Quantity(); ++n) {
      parentLevel->AddBug(Bug::CreateBug(entry.bugType, entry.isBoss, health, entry.bossLootType,
                                         entry.bossLootString, entry.bossLootQty));
    }
  }
}

void LevelWaveTimer::PlayWaveSound(bool isBossWave) const {
  const char* key = Vandrelle::SOUND_LEVEL_BUG_WAVE;
  // The first wave is tested before the boss, so a day that opens with a boss wave still gets the
  // start sound.
  if (currentWaveIndex == 0) {
    key = Vandrelle::SOUND_LEVEL_START;
  } else if (isLevelTimeOver) {
    key = Vandrelle::SOUND_LEVEL_END;
  } else if (isBossWave) {
    key = Vandrelle::SOUND_LEVEL_BOSS_WAVE;
  }
  SoundManager::PlaySingle(key);
}

}  // namespace game
