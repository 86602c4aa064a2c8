/*
 * Keeps two snapshots of the display tree, keyed by object id, to draw motion between logic steps.
 * capture() turns the newer snapshot into the older and records the tree again; between() and
 * timelineJumped() then compare the older one with the live objects, so they expect a tree
 * unchanged since the last capture().
 */
#include "runtime/render/MotionHistory.h"

#include <cmath>

#include "runtime/display/Clip.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {
namespace {

double Blend(double from, double to, double t) {
  return from + (to - from) * t;
}

// The turn from `from` to `to` the short way round, in (-180, 180].
double Turn(double from, double to) {
  // From 350 to 10 the difference of -340 becomes 20. A half turn can come out as -180, which is
  // made 180.
  double d = std::remainder(to - from, 360.0);
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

void MotionHistory::capture(const DisplayObject& root) {
  // The swap must come before the clear, which then drops the oldest snapshot and not the last
  // one.
  previous_.swap(current_);
  current_.clear();
  record(root, 0);
}

void MotionHistory::clear() {
  previous_.clear();
  current_.clear();
}

void MotionHistory::record(const DisplayObject& object, uint64_t parent) {
  Sample& s = current_[object.id()];
  s.parent = parent;
  s.x = object.x();
  s.y = object.y();
  s.rotation = object.rotation();
  s.scaleX = object.scaleX();
  s.scaleY = object.scaleY();
  s.alpha = object.alpha();
  s.visible = object.visible();
  const DisplayObjectContainer* container = object.asContainer();
  if (container == nullptr) {
    s.frame = 0;
    return;
  }
  const Clip* clip = object.asClip();
  s.frame = clip != nullptr ? clip->currentFrame() : 0;
  for (const auto& child : container->children()) {
    if (child) record(*child, object.id());
  }
}

bool MotionHistory::between(const DisplayObject& object, double t, Matrix& local,
                            double& alpha) const {
  // Written this way round to refuse NaN too. At t = 1 the object is simply drawn as it is now.
  if (!(t >= 0 && t < 1)) return false;
  const auto it = previous_.find(object.id());
  if (it == previous_.end()) return false;
  const Sample& was = it->second;
  const DisplayObjectContainer* parent = object.parent();
  // The root has no parent, so it is never blended.
  if (parent == nullptr || was.parent != parent->id() || !was.visible) return false;
  const double dx = object.x() - was.x;
  const double dy = object.y() - was.y;
  if (dx * dx + dy * dy > kJumpDistance * kJumpDistance) return false;
  const double turn = Turn(was.rotation, object.rotation());
  if (std::abs(turn) > kJumpTurn) return false;
  // Blending across a change of sign would shrink the object through zero width or height.
  if ((was.scaleX < 0) != (object.scaleX() < 0) || (was.scaleY < 0) != (object.scaleY() < 0)) {
    return false;
  }
  local =
      Matrix::compose(was.x + dx * t, was.y + dy * t, was.rotation + turn * t,
                      Blend(was.scaleX, object.scaleX(), t), Blend(was.scaleY, object.scaleY(), t));
  alpha = Blend(was.alpha, object.alpha(), t);
  return true;
}

bool MotionHistory::timelineJumped(const Clip& clip) const {
  const auto it = previous_.find(clip.id());
  if (it == previous_.end()) return true;
  const int was = it->second.frame;
  const int now = clip.currentFrame();
  // Running from the last frame round to 1 counts as normal play: in a clip of 10 frames, 10 to 1
  // is no jump, but 4 to 1 is.
  return !(now == was || now == was + 1 || (now == 1 && was == clip.totalFrames()));
}

}  // namespace rt
