#pragma once

#include <vector>

#include "game/Entities/LevelData.h"

namespace game {

// The campaign: its 14 days, day 1 first (index 0).
[[nodiscard]] std::vector<LevelData> GenerateNewLevelData();

// Replaces `levelsData` with a new campaign, so calling it again never adds days.
void GenerateNewLevelData(std::vector<LevelData>& levelsData);

}  // namespace game
