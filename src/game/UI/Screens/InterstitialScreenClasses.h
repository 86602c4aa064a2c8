#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers the clip classes of the screens between and after days: "LevelPauseScreen",
// "LevelContinueScreen", "LevelOverWinScreen", "LevelOverLoseScreen" and "GameCompleteScreen",
// each made from its asset's timeline.
void RegisterInterstitialScreenClasses(rt::ClassRegistry& registry);

}  // namespace game
