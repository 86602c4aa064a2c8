#pragma once

#include "runtime/display/Connection.h"

namespace rt {
class Button;
}

namespace game {

// A screen's sound button, whose resting look shows the sound's state (its up and down looks
// exchanged while the sound is off). The look follows the state at every frame, so that the M
// key, which toggles the sound without the button, shows on it too.
class SoundButtonLook {
 public:
  // `button` belongs to the screen that owns this object; null does nothing.
  explicit SoundButtonLook(rt::Button* button);

  // Exchanges the looks when they do not show the current state.
  void ShowSoundState();

 private:
  rt::Button* button_;
  bool showsOff_ = false;
  rt::Connection frameConnection_;
};

}  // namespace game
