#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/display/Geometry2D.h"

namespace rt {

class Clip;
class DisplayObject;

// Where every object of the display tree stood at the logic step before the current one, so that
// a present between two steps can draw each object part of the way from there to where it is now.
// Positions, rotations (the short way round), scales and alphas are blended; nothing is blended
// across a jump, which is drawn as it is now: an object that was not there, was hidden, has
// another parent, moved more than kJumpDistance, turned more than kJumpTurn or flipped its
// mirroring in the step, and the children a clip's timeline placed when the clip was sent
// elsewhere than to its next frame. Timeline frames are never blended: a clip shows its frame.
//
// capture() is called after every logic step; it only reads the tree.
class MotionHistory {
 public:
  static constexpr double kJumpDistance = 100;
  static constexpr double kJumpTurn = 90;

  // Records the tree under `root` as it stands after a step; the record made after the step
  // before becomes the previous one.
  void capture(const DisplayObject& root);
  void clear();

  // The local matrix and alpha to draw `object` with at `t` of the way from the previous step
  // (0) to now (1). False, leaving both alone, when it is to be drawn as it is now.
  bool between(const DisplayObject& object, double t, Matrix& local, double& alpha) const;
  // Whether the clip was sent in the last step elsewhere than to its next frame (or kept).
  [[nodiscard]] bool timelineJumped(const Clip& clip) const;
  [[nodiscard]] std::size_t size() const { return current_.size(); }

 private:
  struct Sample {
    uint64_t parent = 0;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
    int frame = 0;  // a clip's frame, 0 for others
    bool visible = true;
  };
  void record(const DisplayObject& object, uint64_t parent);

  std::unordered_map<uint64_t, Sample> previous_;
  std::unordered_map<uint64_t, Sample> current_;
};

}  // namespace rt
