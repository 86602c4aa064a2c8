#include "game/UI/Widgets/NinjaEyes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "runtime/display/Event.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Numbers.h"

namespace game {

NinjaEyes::NinjaEyes(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  shouldAutoPlay = false;
  addedConnection_ = addEventListener(rt::EventType::AddedToStage, [this](rt::Event& /*event*/) {
    stop();
    frameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                        [this](rt::Event& /*event*/) { LookAtPointer(); });
  });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                        [this](rt::Event& /*event*/) { frameConnection_.reset(); });
}

NinjaEyes::~NinjaEyes() = default;

void NinjaEyes::LookAtPointer() {
  const rt::Stage* onStage = stage();
  if (onStage == nullptr) return;
  const double offset = onStage->pointer().x - localToGlobal({0, 0}).x;
  // Pointers to the right turn the eyes right.
  const int32_t frame = rt::ToInt32(50 + offset / 4);
  gotoAndStop(std::clamp(frame, 1, 100));
}

}  // namespace game
