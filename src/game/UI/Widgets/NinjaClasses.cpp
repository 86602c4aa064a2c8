/*
 * Ties the registry names of the ninja's clip classes to factories, so a clip can be built by name
 * from a timeline.
 */
#include "game/UI/Widgets/NinjaClasses.h"

#include <memory>
#include <utility>

#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/ChopstickMeter.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/UI/Widgets/NinjaEyes.h"
#include "game/UI/Widgets/NinjaHead.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {
namespace {

template <class Widget>
void RegisterClip(rt::ClassRegistry& registry, const char* name) {
  // The lambda captures nothing and makes a new widget per call, so Widget must be constructible
  // from a timeline pointer alone.
  registry.registerClipClass(name, [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<Widget>(std::move(timeline));
  });
}

}  // namespace

void RegisterNinjaClasses(rt::ClassRegistry& registry) {
  RegisterClip<NinjaArm>(registry, "NinjaArm");
  RegisterClip<ChopstickBandolier>(registry, "ChopstickBandolier");
  RegisterClip<ChopstickMeter>(registry, "ChopstickMeter");
  RegisterClip<NinjaHead>(registry, "NinjaHead");
  RegisterClip<NinjaEyes>(registry, "NinjaEyes");
}

}  // namespace game
