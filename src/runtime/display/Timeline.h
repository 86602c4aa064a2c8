#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class DisplayObject;

// The placement of one layer's child on one frame.
struct TimelineFrameState {
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
  bool visible = true;
  friend bool operator==(const TimelineFrameState&, const TimelineFrameState&) = default;
};

// One layer: a child made for every clip instance, and its placement on every frame.
struct TimelineLayer {
  std::string name;
  std::function<std::shared_ptr<DisplayObject>()> make;
  std::vector<TimelineFrameState> frames;  // one per frame
  [[nodiscard]] bool animated() const;
};

// What an asset's clip is made of. Shared, read-only, by every instance of the asset.
struct Timeline {
  std::string className;
  int totalFrames = 1;
  std::vector<TimelineLayer> layers;
  std::map<std::string, int> labels;
};

}  // namespace rt
