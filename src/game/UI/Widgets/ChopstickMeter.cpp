#include "game/UI/Widgets/ChopstickMeter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "runtime/platform/Numbers.h"

namespace game {

ChopstickMeter::ChopstickMeter(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  // A gauge, not an animation: it must not run on when it enters the display.
  shouldAutoPlay = false;
  shouldAutoRewindOnRemoveFromStage = false;
  SetPower(1);
}

ChopstickMeter::~ChopstickMeter() = default;

void ChopstickMeter::SetPower(double ratio) {
  const uint32_t frame = rt::ToUint32((1 - ratio) * 100);
  // Frames past the last show the last, without going through a signed conversion.
  gotoAndStop(static_cast<int>(std::min<uint32_t>(frame, static_cast<uint32_t>(totalFrames()))));
}

}  // namespace game
