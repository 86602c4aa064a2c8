/*
 * Appends waves to a day in call order and answers what is asked of it, such as whether a wave
 * holds a boss.
 */
#include "game/Entities/LevelData.h"

#include <algorithm>
#include <utility>

namespace game {

bool LevelBugWave::HasBoss() const {
  return std::any_of(bugsList.begin(), bugsList.end(),
                     [](const LevelBugEntry& entry) { return entry.isBoss; });
}

void LevelData::addBugWave(std::vector<LevelBugEntry> bugsList, double durationMS,
                           uint32_t narrativeIndex) {
  LevelBugWave wave;
  wave.durationMS = durationMS;
  wave.bugsList = std::move(bugsList);
  wave.narrativeIndex = narrativeIndex;
  levelBugWaves.push_back(std::move(wave));
}

std::unique_ptr<LevelData> LevelData::fromJSON(const std::string& /*text*/) {
  return nullptr;
}

std::string LevelData::toJSON() const {
  return {};
}

// Returns a reference, so the empty list is static: a local one would be gone before the caller
// could read it.
const std::vector<std::string>& LevelData::ShopStartGifts() const {
  static const std::vector<std::string> kNothing;
  return shopStartInventoryAdditions ? *shopStartInventoryAdditions : kNothing;
}

}  // namespace game
