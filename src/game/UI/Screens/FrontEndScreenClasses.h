#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers the clip classes of the front-end screens: "PreloaderScreen", "SplashScreen",
// "MainMenuScreen", "InstructionsScreen", "CreditsScreen" and "NarrativeScreen"; the preloader and
// the splash screen, which have no asset of their own, also as plain classes.
void RegisterFrontEndScreenClasses(rt::ClassRegistry& registry);

}  // namespace game
