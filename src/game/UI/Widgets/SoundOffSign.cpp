#include "game/UI/Widgets/SoundOffSign.h"

#include <utility>

#include "game/Vandrelle.h"
#include "runtime/Runtime.h"

namespace game {

SoundOffSign::SoundOffSign(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  setMouseEnabled(false);
  setMouseChildren(false);
  ShowSoundState();
  // Every frame, paused or not: the pause screen's sound button changes the state too.
  frameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                      [this](rt::Event& /*event*/) { ShowSoundState(); });
}

SoundOffSign::~SoundOffSign() = default;

void SoundOffSign::ShowSoundState() {
  const bool haveSound =
      rt::Runtime::installed() && rt::Runtime::current().services().audio != nullptr;
  setVisible(haveSound && Vandrelle::GetSoundState() == "Off");
}

}  // namespace game
