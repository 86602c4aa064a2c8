/*
 * Turns moves, clicks and typing into input events for the sink. BeginFrame refills the movement
 * budget that MoveToward spends, so several moves in one frame share one limit.
 */
#include "app/autoplay/Hand.h"

#include <algorithm>
#include <cmath>

namespace app::autoplay {

Hand::Hand(Sink sink, double pixelsPerFrame, int framesBetweenPresses)
    : sink_(std::move(sink)),
      pixelsPerFrame_(pixelsPerFrame),
      framesBetweenPresses_(framesBetweenPresses) {}

void Hand::BeginFrame() {
  lastStep_ = stepThisFrame_;
  stepThisFrame_ = 0;
  budget_ = pixelsPerFrame_;
  // Counted from the press, not the release, so it serves both the hold time and the gap between
  // presses.
  ++framesSincePress_;
}

bool Hand::MoveToward(rt::Point target) {
  const double dx = target.x - position_.x;
  const double dy = target.y - position_.y;
  const double distance = std::hypot(dx, dy);
  // Leaving here also keeps the divisions below away from a zero distance.
  if (distance < 0.5) return true;
  const double step = std::min(distance, budget_);
  if (step <= 0) return false;
  position_.x += dx * step / distance;
  position_.y += dy * step / distance;
  budget_ -= step;
  stepThisFrame_ += step;
  sink_({rt::InputEvent::Kind::Move, position_.x, position_.y, 0, {}});
  // A budget of 30 with 50 to go gives false; the next frame covers the last 20 and gives true.
  return step >= distance;
}

void Hand::Press() {
  if (down_) return;
  down_ = true;
  framesSincePress_ = 0;
  sink_({rt::InputEvent::Kind::Down, position_.x, position_.y, 0, {}});
}

void Hand::Release() {
  if (!down_) return;
  down_ = false;
  sink_({rt::InputEvent::Kind::Up, position_.x, position_.y, 0, {}});
}

void Hand::Key(int code) {
  // The game acts on key releases; a release alone is also what an input script sends.
  sink_({rt::InputEvent::Kind::KeyUp, 0, 0, code, {}});
}

void Hand::Type(const std::string& text) {
  sink_({rt::InputEvent::Kind::Text, 0, 0, 0, text});
}

}  // namespace app::autoplay
