/*
 * Passes one class registry through the registration functions of the animations, the screen
 * groups, the shop and the widgets, and last to the controller's own. Nothing is returned or kept
 * here; the registry holds the result.
 */
#include "game/GameClasses.h"

#include "game/Animation/RegisterAnimationClasses.h"
#include "game/UI/Screens/FrontEndScreenClasses.h"
#include "game/UI/Screens/InterstitialScreenClasses.h"
#include "game/UI/Screens/LevelPlayScreenClasses.h"
#include "game/UI/Screens/ShopScreenClasses.h"
#include "game/UI/Widgets/NinjaClasses.h"
#include "game/Vandrelle.h"

namespace game {

void RegisterGameClasses(rt::ClassRegistry& registry) {
  RegisterAnimationClasses(registry);
  RegisterFrontEndScreenClasses(registry);
  RegisterInterstitialScreenClasses(registry);
  RegisterLevelPlayScreenClasses(registry);
  RegisterShopClasses(registry);
  RegisterNinjaClasses(registry);
  Vandrelle::RegisterControllerClass(registry);
}

}  // namespace game
