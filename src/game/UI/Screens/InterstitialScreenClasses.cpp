/*
 * Ties class names to factories, so that a clip made under one of these names comes out as the
 * matching screen type, built on its asset's timeline.
 */
#include "game/UI/Screens/InterstitialScreenClasses.h"

#include <memory>
#include <utility>

#include "game/UI/Screens/GameCompleteScreen.h"
#include "game/UI/Screens/LevelContinueScreen.h"
#include "game/UI/Screens/LevelOverLoseScreen.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Screens/LevelPauseScreen.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {
namespace {

// T must have a constructor that takes the shared timeline; each call of the stored factory makes
// a new screen.
template <class T>
void RegisterScreen(rt::ClassRegistry& registry, const char* name) {
  registry.registerClipClass(name, [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<T>(std::move(timeline));
  });
}

}  // namespace

void RegisterInterstitialScreenClasses(rt::ClassRegistry& registry) {
  RegisterScreen<LevelPauseScreen>(registry, "LevelPauseScreen");
  RegisterScreen<LevelContinueScreen>(registry, "LevelContinueScreen");
  RegisterScreen<LevelOverWinScreen>(registry, "LevelOverWinScreen");
  RegisterScreen<LevelOverLoseScreen>(registry, "LevelOverLoseScreen");
  RegisterScreen<GameCompleteScreen>(registry, "GameCompleteScreen");
}

}  // namespace game
