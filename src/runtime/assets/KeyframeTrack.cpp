/*
 * Expands sparse keyframes into one state per frame in two passes. The first sorts the keys and
 * carries unset values forward, so that every resolved key is complete; the second walks the
 * frames and holds or blends the two keys around each.
 */
#include "runtime/assets/KeyframeTrack.h"

#include <algorithm>

namespace rt {
namespace {

struct ResolvedKey {
  int frame;
  TimelineFrameState state;
  bool tween;
};

TimelineFrameState Carry(TimelineFrameState s, const Keyframe& k) {
  if (k.x) s.x = *k.x;
  if (k.y) s.y = *k.y;
  if (k.rotation) s.rotation = *k.rotation;
  if (k.scaleX) s.scaleX = *k.scaleX;
  if (k.scaleY) s.scaleY = *k.scaleY;
  if (k.alpha) s.alpha = *k.alpha;
  if (k.visible) s.visible = *k.visible;
  return s;
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

TimelineFrameState Between(const TimelineFrameState& a, const TimelineFrameState& b, double t) {
  TimelineFrameState s;
  s.x = Lerp(a.x, b.x, t);
  s.y = Lerp(a.y, b.y, t);
  s.rotation = Lerp(a.rotation, b.rotation, t);
  s.scaleX = Lerp(a.scaleX, b.scaleX, t);
  s.scaleY = Lerp(a.scaleY, b.scaleY, t);
  s.alpha = Lerp(a.alpha, b.alpha, t);
  s.visible = a.visible;
  return s;
}

}  // namespace

std::vector<TimelineFrameState> KeyframeTrack::Bake(std::vector<Keyframe> keys, int totalFrames) {
  const int frames = std::max(1, totalFrames);
  std::vector<TimelineFrameState> out(static_cast<std::size_t>(frames));
  if (keys.empty()) return out;

  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  std::vector<ResolvedKey> resolved;
  resolved.reserve(keys.size());
  TimelineFrameState carried;
  for (const Keyframe& k : keys) {
    carried = Carry(carried, k);
    // Keys on one frame merge: x from the first and y from the second both survive, and a value
    // set by both comes from the second. Resolved frames therefore strictly increase, and the
    // division below can't be by zero.
    if (!resolved.empty() && resolved.back().frame == k.frame) {
      resolved.back() = {k.frame, carried, k.tween};
    } else {
      resolved.push_back({k.frame, carried, k.tween});
    }
  }

  // Moves forward only, so all frames together pass over the keys once.
  std::size_t next = 0;  // the first key after the current frame
  for (int f = 1; f <= frames; ++f) {
    while (next < resolved.size() && resolved[next].frame <= f) ++next;
    TimelineFrameState& s = out[static_cast<std::size_t>(f - 1)];
    if (next == 0) {
      s = resolved.front().state;
    } else if (next == resolved.size()) {
      s = resolved.back().state;
    } else {
      const ResolvedKey& a = resolved[next - 1];
      const ResolvedKey& b = resolved[next];
      if (!a.tween || f == a.frame) {
        s = a.state;
      } else {
        // With x 0 on frame 1 and x 8 on frame 5, frame 3 has t = 2/4 and x = 4.
        const double t = static_cast<double>(f - a.frame) / static_cast<double>(b.frame - a.frame);
        s = Between(a.state, b.state, t);
      }
    }
  }
  return out;
}

}  // namespace rt
