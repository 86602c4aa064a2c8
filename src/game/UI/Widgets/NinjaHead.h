#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Timeline.h"

namespace game {

// The ninja's head (asset Ninja_Head), which tilts after the pointer: frame 1 looks fully down,
// 50 level, 100 fully up, one frame per 4 pixels of height between the pointer and the head. It
// follows in its own frame event while it is on display.
class NinjaHead : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Ninja_Head";

  explicit NinjaHead(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NinjaHead() override;

  // One frame's look at the pointer.
  void LookAtPointer();

 private:
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection frameConnection_;
};

}  // namespace game
