/*
 * Turns a clip into a pose chosen by the pointer's place: being put on the stage starts a
 * per-frame listener, and leaving it drops that listener again.
 */
#include "game/UI/Widgets/PointerFollowingClip.h"

#include <algorithm>
#include <utility>

#include "runtime/display/Event.h"
#include "runtime/display/Stage.h"

namespace game {

PointerFollowingClip::PointerFollowingClip(std::shared_ptr<const rt::Timeline> timeline)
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

PointerFollowingClip::~PointerFollowingClip() = default;

void PointerFollowingClip::LookAtPointer() {
  const rt::Stage* onStage = stage();
  if (onStage == nullptr) return;
  // Both points are in stage coordinates. The clamp holds far pointers at an end pose: 150 becomes
  // 100, and -20 becomes 1.
  gotoAndStop(std::clamp(PoseFor(onStage->pointer(), localToGlobal({0, 0})), 1, 100));
}

}  // namespace game
