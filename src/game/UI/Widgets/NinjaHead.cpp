#include "game/UI/Widgets/NinjaHead.h"

#include <utility>

#include "runtime/platform/Numbers.h"

namespace game {

NinjaHead::NinjaHead(std::shared_ptr<const rt::Timeline> timeline)
    : PointerFollowingClip(std::move(timeline)) {}

NinjaHead::~NinjaHead() = default;

int32_t NinjaHead::PoseFor(rt::Point pointer, rt::Point self) const {
  // Higher pointers lift the head: stage y grows downwards.
  return rt::ToInt32(50 - (pointer.y - self.y) / 4);
}

}  // namespace game
