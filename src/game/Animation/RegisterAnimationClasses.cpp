/*
 * Gives the class registry the factories that turn a timeline into a game clip, so that clips made
 * from assets carry the game's own behaviour as ClipResource or Screen objects.
 */
#include "game/Animation/RegisterAnimationClasses.h"

#include <memory>

#include "game/Animation/ClipResource.h"
#include "game/UI/Screen.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {

void RegisterAnimationClasses(rt::ClassRegistry& registry) {
  registry.registerClipClass("ClipResource", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<ClipResource>(std::move(timeline));
  });
  registry.registerClipClass("Screen", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<Screen>(std::move(timeline));
  });
  registry.setDefaultClipClass("ClipResource");
}

}  // namespace game
