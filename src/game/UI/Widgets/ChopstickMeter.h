#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Timeline.h"

namespace game {

// The fuel gauge of the stick in hand: frames 1 (full) to 100 (empty) of the asset
// Chopstick_Meter. It stands still on the frame it is told; the level hides it for the normal
// stick.
class ChopstickMeter : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Chopstick_Meter";

  explicit ChopstickMeter(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~ChopstickMeter() override;

  // Shows and stops at frame (1 - ratio) x 100, truncated; a full stick asks for frame 0, which
  // shows the first.
  void SetPower(double ratio = 1);
};

}  // namespace game
