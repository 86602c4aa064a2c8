#pragma once

#include <functional>

#include "runtime/display/Geometry2D.h"
#include "runtime/display/InputEvent.h"

namespace app::autoplay {

// The player's mouse hand: it moves the pointer at a bounded speed, presses and releases the
// button, and sends each of these as the input event a real mouse would give.
class Hand {
 public:
  using Sink = std::function<void(const rt::InputEvent&)>;

  // `pixelsPerFrame` bounds each frame's move; a press and the next one are at least
  // `framesBetweenPresses` apart, as a finger needs.
  Hand(Sink sink, double pixelsPerFrame, int framesBetweenPresses);

  // Called once a frame before the others: the frame's budget of movement starts afresh.
  void BeginFrame();
  // Moves toward the point as far as this frame's budget allows; whether it got there.
  bool MoveToward(rt::Point target);
  void Press();
  void Release();
  void Key(int code);
  void Type(const std::string& text);

  [[nodiscard]] rt::Point Position() const { return position_; }
  [[nodiscard]] bool IsDown() const { return down_; }
  [[nodiscard]] bool CanPress() const {
    return !down_ && framesSincePress_ >= framesBetweenPresses_;
  }
  [[nodiscard]] int FramesHeld() const { return down_ ? framesSincePress_ : 0; }
  // How far the pointer went in the last frame.
  [[nodiscard]] double LastStep() const { return lastStep_; }
  [[nodiscard]] double Speed() const { return pixelsPerFrame_; }

 private:
  Sink sink_;
  double pixelsPerFrame_;
  int framesBetweenPresses_;
  rt::Point position_{320, 240};
  double budget_ = 0;
  double lastStep_ = 0;
  double stepThisFrame_ = 0;
  bool down_ = false;
  int framesSincePress_ = 1000;
};

}  // namespace app::autoplay
