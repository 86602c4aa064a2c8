#pragma once

#include <memory>

#include "game/Utils/Tick.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/TextLabel.h"

namespace game {

// A small readout of the frame rate, "FPS:24", in the top-left corner of wherever it is shown; in a
// window it shows the logic steps and the presents of the last second of real time (the stage's
// counts), "FPS:24 (60 drawn)", so a game running slow reads below 24.
// It never takes the pointer. It counts frames only while on the display; its one-second window
// starts when it is made and is never reset, so after a spell off the display it catches up by
// one second a frame, reading FPS:1 meanwhile. It reads the runtime's clock when made.
class FPSCounter : public rt::DisplayObjectContainer {
 public:
  FPSCounter();
  ~FPSCounter() override;

  void onEnterFrame(rt::Event& event);

  [[nodiscard]] const rt::TextLabel& text() const { return *fpsText; }
  [[nodiscard]] const Tick& tick() const { return fpsTick; }

 private:
  void onAddedToStage();
  void onRemovedFromStage();

  std::shared_ptr<rt::TextLabel> fpsText;
  Tick fpsTick;
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection enterFrameConnection_;
};

}  // namespace game
