/*
 * Fills the class registry with a factory for each clip class name. A factory takes the shared
 * timeline by value and moves it into a new object of the matching game type, so the registry can
 * make these clips knowing only a name. The strings are the lookup keys: changing one here breaks
 * whoever asks for that name.
 */
#include "game/UI/Screens/LevelPlayScreenClasses.h"

#include <memory>
#include <utility>

#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/BossBar.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/UI/Widgets/SoundOffSign.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {

void RegisterLevelPlayScreenClasses(rt::ClassRegistry& registry) {
  registry.registerClipClass("LevelPlayScreen", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<LevelPlayScreen>(std::move(timeline));
  });
  registry.registerClipClass("LevelWaveTimer", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<LevelWaveTimer>(std::move(timeline));
  });
  registry.registerClipClass("BossBar", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<BossBar>(std::move(timeline));
  });
  registry.registerClipClass("SoundOffSign", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<SoundOffSign>(std::move(timeline));
  });
}

}  // namespace game
