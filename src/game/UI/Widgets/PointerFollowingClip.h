#pragma once

#include <cstdint>
#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Geometry2D.h"
#include "runtime/display/Timeline.h"

namespace game {

// A clip of 100 poses that shows, each frame while it is on display, the pose its kind chooses
// for where the pointer is, from 1 to 100, and stands still there. It stops its own playback as it
// comes onto the display.
class PointerFollowingClip : public ClipResource {
 public:
  explicit PointerFollowingClip(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~PointerFollowingClip() override;

  // One frame's look at the pointer.
  void LookAtPointer();

 protected:
  // The pose for the pointer, both points on the stage; held within 1..100 afterwards.
  [[nodiscard]] virtual int32_t PoseFor(rt::Point pointer, rt::Point self) const = 0;

 private:
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection frameConnection_;
};

}  // namespace game
