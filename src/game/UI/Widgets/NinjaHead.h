#pragma once

#include <cstdint>
#include <memory>

#include "game/UI/Widgets/PointerFollowingClip.h"
#include "runtime/display/Timeline.h"

namespace game {

// The ninja's head (asset Ninja_Head), which tilts after the pointer: frame 1 looks fully down,
// 50 level, 100 fully up, one frame per 4 pixels of height between the pointer and the head.
class NinjaHead : public PointerFollowingClip {
 public:
  static constexpr const char* ASSET_CLASS = "Ninja_Head";

  explicit NinjaHead(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NinjaHead() override;

 protected:
  [[nodiscard]] int32_t PoseFor(rt::Point pointer, rt::Point self) const override;
};

}  // namespace game
