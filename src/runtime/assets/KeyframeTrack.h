#pragma once

#include <optional>
#include <vector>

#include "runtime/display/Timeline.h"

namespace rt {

// One keyframe of a manifest layer: the values it sets. What it leaves out carries over from the
// key before (the defaults of TimelineFrameState before the first key).
struct Keyframe {
  int frame = 1;
  std::optional<double> x, y, rotation, scaleX, scaleY, alpha;
  std::optional<bool> visible;
  bool tween = true;  // false: hold this key's values until the next key
};

// Turns a layer's keyframes into its placement on every frame, as the manifest format says:
// numbers are interpolated linearly between keys (rotation too, with no wrap), `visible` holds
// until the next key that sets it, a key with tween false holds, the first key's values apply
// before it and the last key's after it. No keys: the defaults on every frame.
class KeyframeTrack {
 public:
  // Keys in any order, each with a frame in 1..totalFrames; of two keys on one frame the later
  // one in the list wins. Returns totalFrames states (at least one).
  [[nodiscard]] static std::vector<TimelineFrameState> Bake(std::vector<Keyframe> keys,
                                                            int totalFrames);
};

}  // namespace rt
