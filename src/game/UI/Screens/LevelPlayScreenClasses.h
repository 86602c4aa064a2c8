#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers the clip class "LevelPlayScreen", the base of the Level_Play_Screen asset.
void RegisterLevelPlayScreenClasses(rt::ClassRegistry& registry);

}  // namespace game
