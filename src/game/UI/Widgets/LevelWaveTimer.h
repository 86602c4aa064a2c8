#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "game/Utils/Timer.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Timeline.h"

namespace game {

class LevelData;
struct LevelBugWave;
class LevelPlayScreen;

// The day's clock and its strip of waves. Each wave brings all its bugs in at its start; when its
// time is up the live bugs still flying leave and the next wave comes; after the last one the
// day's time is over. The strip shows one tile per wave, coloured by how many bad bugs the wave
// holds, with an icon per kind of bug, and slides down as the day goes on.
class LevelWaveTimer : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Wave_Timer";

  // The strip's place at the start of the first wave.
  static constexpr double STRIP_START_OFFSET = 363;
  // A tile's height, and how far the strip moves in one wave.
  static constexpr double WAVE_TILE_LENGTH = 120;
  // How far above the last tile the tail piece begins.
  static constexpr double WAVE_TAIL_LENGTH = 400;
  // The x of the bug icons on a tile.
  static constexpr double WAVE_TILE_CENTERLINE = 22.5;
  // Every boss wave lasts this long, whatever the day says.
  static constexpr double BOSS_WAVE_MS = 15000;

  explicit LevelWaveTimer(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelWaveTimer() override;

  // Builds the strip for the day and starts its first wave at once, with its bugs and sound.
  void LoadLevelData(std::shared_ptr<const LevelData> day, LevelPlayScreen* level);
  // The frame step, first in the level's frame: ends the wave when its time is up.
  void onTick();
  [[nodiscard]] bool WaveChangeCheck() const;
  void ChangeToNextWave();
  // Slides the strip so that the running wave's tile shows this share of its time gone.
  void SetCurrentWaveProgress(double progress = 1);
  [[nodiscard]] bool IsLevelTimeOver() const { return isLevelTimeOver; }

  // A new icon for the bug kind; nullptr for a kind that is none of the seven.
  [[nodiscard]] static std::shared_ptr<ClipResource> GetIconForBugType(const std::string& type);
  // A new, still tile background for a wave with this share of bad bugs.
  [[nodiscard]] static std::shared_ptr<ClipResource> GetTileForBugBalance(double ratio = 0,
                                                                          bool isBoss = false);
  // A boss's health when the day gives none.
  [[nodiscard]] static double DefaultBossHealth(const std::string& type);

  // -1 before the first wave; the number of waves once the day's time is over.
  int32_t currentWaveIndex = -1;
  std::vector<std::shared_ptr<rt::DisplayObjectContainer>> tiles;
  // The holder of the strip, a named child of the art.
  std::shared_ptr<rt::DisplayObjectContainer> tilestrip;
  // Measures the running wave; the level stops and starts it to pause the day.
  Timer waveTimer;
  std::shared_ptr<const LevelData> levelData;
  LevelPlayScreen* parentLevel = nullptr;
  bool isLevelTimeOver = false;

 private:
  void MakeWaveTileStrip();
  [[nodiscard]] std::shared_ptr<rt::DisplayObjectContainer> MakeTile(const LevelBugWave& wave,
                                                                     std::size_t k);
  void SendFreeBugsAway();
  void BringInWave(const LevelBugWave& wave);
  void PlayWaveSound(bool isBossWave) const;

  // Each tile's background, in wave order, to be played as its wave starts.
  std::vector<std::shared_ptr<ClipResource>> tileBackgrounds_;
};

}  // namespace game
