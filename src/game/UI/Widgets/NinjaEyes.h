#pragma once

#include <cstdint>
#include <memory>

#include "game/UI/Widgets/PointerFollowingClip.h"
#include "runtime/display/Timeline.h"

namespace game {

// The ninja's eyes (asset Ninja_Eyes), which look after the pointer: frame 1 fully left, 50 in
// the centre, 100 fully right, one frame per 4 pixels between the pointer and the eyes.
class NinjaEyes : public PointerFollowingClip {
 public:
  static constexpr const char* ASSET_CLASS = "Ninja_Eyes";

  explicit NinjaEyes(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NinjaEyes() override;

 protected:
  [[nodiscard]] int32_t PoseFor(rt::Point pointer, rt::Point self) const override;
};

}  // namespace game
