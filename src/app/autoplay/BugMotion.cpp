/*
 * Guesses a bug's path from up to three sightings. The constructor takes the last step as velocity
 * and the angle between the last two steps as turn; At replays these frame by frame, and Ahead
 * puts the result into a copy of the bug. With fewer sightings the turn, or the velocity too,
 * stays zero.
 */
#include "app/autoplay/BugMotion.h"

#include <cmath>
#include <numbers>

#include "game/UI/Screens/LevelPlayScreen.h"

namespace app::autoplay {
namespace {

constexpr rt::Rect kAlive = game::LevelPlayScreen::BugAliveBoundBox;

// Keeps a small turn small across the half circle: from 3.1 to -3.1 the plain difference is -6.2,
// which becomes about 0.08.
double WrapAngle(double radians) {
  while (radians > std::numbers::pi) radians -= 2 * std::numbers::pi;
  while (radians < -std::numbers::pi) radians += 2 * std::numbers::pi;
  return radians;
}

}  // namespace

BugMotion::BugMotion(const BugView& now, const BugView* before, const BugView* earlier)
    : now_(now) {
  if (before == nullptr) return;
  velocity_ = {now.x - before->x, now.y - before->y};
  if (earlier == nullptr) return;
  const rt::Point previous{before->x - earlier->x, before->y - earlier->y};
  const double speed = std::hypot(velocity_.x, velocity_.y);
  const double previousSpeed = std::hypot(previous.x, previous.y);
  // A turn is only read from two steps of about the same length; a bounce or a dash is no turn.
  if (speed > 0.5 && previousSpeed > 0.5 && std::abs(speed - previousSpeed) < 0.25 * speed) {
    const double turn =
        WrapAngle(std::atan2(velocity_.y, velocity_.x) - std::atan2(previous.y, previous.x));
    if (std::abs(turn) < 0.35) turn_ = turn;
  }
}

double BugMotion::Speed() const {
  return std::hypot(velocity_.x, velocity_.y);
}

rt::Point BugMotion::At(int frames) const {
  rt::Point at{now_.x, now_.y};
  if (now_.place != game::LevelPlayScreen::TAG_MOVING) return at;
  rt::Point v = velocity_;
  const double c = std::cos(turn_);
  const double s = std::sin(turn_);
  for (int i = 0; i < frames; ++i) {
    // The turn comes before the step, so the first guess already bends: a step of (4, 0) with a
    // turn of 0.1 becomes about (3.98, 0.40).
    v = {v.x * c - v.y * s, v.x * s + v.y * c};
    at.x += v.x;
    at.y += v.y;
    if (at.x < kAlive.left()) at.x = kAlive.left(), v.x = -v.x;
    if (at.x > kAlive.right()) at.x = kAlive.right(), v.x = -v.x;
    if (at.y < kAlive.top()) at.y = kAlive.top(), v.y = -v.y;
    if (at.y > kAlive.bottom()) at.y = kAlive.bottom(), v.y = -v.y;
  }
  return at;
}

BugView BugMotion::Ahead(int frames) const {
  BugView ahead = now_;
  const rt::Point at = At(frames);
  ahead.x = at.x;
  ahead.y = at.y;
  // A bug that hardly moves keeps its drawn rotation, since the direction of a tiny step means
  // little.
  if (!IsStill() && now_.place == game::LevelPlayScreen::TAG_MOVING) {
    const double heading = std::atan2(velocity_.y, velocity_.x) + turn_ * frames;
    ahead.rotation = heading * 180.0 / std::numbers::pi;
  }
  return ahead;
}

}  // namespace app::autoplay
