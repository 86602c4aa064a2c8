#include "game/UI/Widgets/NinjaEyes.h"

#include <utility>

#include "runtime/platform/Numbers.h"

namespace game {

NinjaEyes::NinjaEyes(std::shared_ptr<const rt::Timeline> timeline)
    : PointerFollowingClip(std::move(timeline)) {}

NinjaEyes::~NinjaEyes() = default;

int32_t NinjaEyes::PoseFor(rt::Point pointer, rt::Point self) const {
  // Pointers to the right turn the eyes right.
  return rt::ToInt32(50 + (pointer.x - self.x) / 4);
}

}  // namespace game
