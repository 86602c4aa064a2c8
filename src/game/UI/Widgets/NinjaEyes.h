#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Timeline.h"

namespace game {

// The ninja's eyes (asset Ninja_Eyes), which look after the pointer: frame 1 fully left, 50 in
// the centre, 100 fully right, one frame per 4 pixels between the pointer and the eyes. They
// follow in their own frame event while on display.
class NinjaEyes : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Ninja_Eyes";

  explicit NinjaEyes(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NinjaEyes() override;

  // One frame's look at the pointer.
  void LookAtPointer();

 private:
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection frameConnection_;
};

}  // namespace game
