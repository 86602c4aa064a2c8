/*
 * Keeps a button's picture in step with the sound setting by polling it on each frame event.
 */
#include "game/UI/SoundButtonLook.h"

#include <utility>

#include "game/Vandrelle.h"
#include "runtime/display/Button.h"

namespace game {

SoundButtonLook::SoundButtonLook(rt::Button* button) : button_(button) {
  if (button_ == nullptr) return;
  ShowSoundState();
  frameConnection_ = button_->addEventListener(rt::EventType::EnterFrame,
                                               [this](rt::Event& /*event*/) { ShowSoundState(); });
}

void SoundButtonLook::ShowSoundState() {
  if (button_ == nullptr) return;
  const bool off = Vandrelle::GetSoundState() == "Off";
  // Swapping twice restores the first look, so the states are exchanged only when the setting
  // differs from what is shown.
  if (off == showsOff_) return;
  auto up = button_->upState();
  button_->setUpState(button_->downState());
  button_->setDownState(std::move(up));
  showsOff_ = off;
}

}  // namespace game
