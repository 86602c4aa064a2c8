#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Timeline.h"

namespace game {

// A small sign on the table that says the sound is off: shown exactly while it is, whichever
// way it was turned off (a sound button or the M key). It never takes the pointer.
class SoundOffSign : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Sound_Off_Sign";

  explicit SoundOffSign(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~SoundOffSign() override;

  // Shows or hides the sign after the controller's sound state.
  void ShowSoundState();

 private:
  rt::Connection frameConnection_;
};

}  // namespace game
