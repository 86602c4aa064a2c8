/*
 * Ties class names to factories for the front-end screens. The clip factories receive a timeline
 * and hand it to the screen, while the plain ones at the end receive nothing.
 */
#include "game/UI/Screens/FrontEndScreenClasses.h"

#include <memory>

#include "game/UI/Screens/CreditsScreen.h"
#include "game/UI/Screens/InstructionsScreen.h"
#include "game/UI/Screens/MainMenuScreen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/UI/Screens/PreloaderScreen.h"
#include "game/UI/Screens/SplashScreen.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {

template <class T>
void RegisterClip(rt::ClassRegistry& registry, const char* name) {
  // The name is chosen apart from T, so the two must be kept matching by hand. T needs a
  // constructor that accepts a shared timeline pointer.
  registry.registerClipClass(name, [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<T>(std::move(timeline));
  });
}

}  // namespace

void RegisterFrontEndScreenClasses(rt::ClassRegistry& registry) {
  RegisterClip<PreloaderScreen>(registry, "PreloaderScreen");
  RegisterClip<SplashScreen>(registry, "SplashScreen");
  RegisterClip<MainMenuScreen>(registry, "MainMenuScreen");
  RegisterClip<InstructionsScreen>(registry, "InstructionsScreen");
  RegisterClip<CreditsScreen>(registry, "CreditsScreen");
  RegisterClip<NarrativeScreen>(registry, "NarrativeScreen");
  // Made without arguments, so these two screens must also be constructible with no timeline.
  registry.registerClass("PreloaderScreen", [] { return std::make_shared<PreloaderScreen>(); });
  registry.registerClass("SplashScreen", [] { return std::make_shared<SplashScreen>(); });
}

}  // namespace game
