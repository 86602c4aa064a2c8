#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers the clip classes of the table: "LevelPlayScreen", the base of the Level_Play_Screen
// asset, and its widgets "LevelWaveTimer" and "BossBar".
void RegisterLevelPlayScreenClasses(rt::ClassRegistry& registry);

}  // namespace game
