#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers every class of the game with the registry, so that assets made by class name get
// their behaviour and the preloader can make the controller: the animation classes, every
// screen, the widgets and the controller itself.
void RegisterGameClasses(rt::ClassRegistry& registry);

}  // namespace game
