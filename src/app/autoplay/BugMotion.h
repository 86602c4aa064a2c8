#pragma once

#include "app/autoplay/GameView.h"
#include "runtime/display/Geometry2D.h"

namespace app::autoplay {

// Where a bug seen in the last few frames will be: its last step, turning as it turned, bouncing
// off the edges of the space live bugs fly in. This is the guess an eye makes of a flying bug.
class BugMotion {
 public:
  // The bug as last seen, and as seen one and two frames before (either may be missing).
  BugMotion(const BugView& now, const BugView* before, const BugView* earlier);

  // Its place `frames` frames after it was last seen.
  [[nodiscard]] rt::Point At(int frames) const;
  // The bug as it will look then: moved and turned to its heading.
  [[nodiscard]] BugView Ahead(int frames) const;
  [[nodiscard]] double Speed() const;
  [[nodiscard]] bool IsStill() const { return Speed() < 0.5; }

 private:
  BugView now_;
  rt::Point velocity_{0, 0};
  double turn_ = 0;  // radians per frame
};

}  // namespace app::autoplay
