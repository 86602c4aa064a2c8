#pragma once

#include <cstdint>

namespace game {

// A frame-time meter: the length of the last frame and the frames counted per whole second.
// Its one-second window starts when it is made (it reads the runtime's clock then) and moves on
// by exactly 1000 ms each time it closes, so after a stall each following frame closes one more
// second, publishing a count of 1, until the window has caught up with the clock.
class Tick {
 public:
  Tick();

  // The last frame's length in seconds.
  double ftime = 0;
  // Frames counted so far in the current second.
  uint32_t fps = 0;
  // Frames counted in the last completed second: the value to show.
  uint32_t fps_txt = 0;
  // Clock reading at which the current second began.
  int32_t secs = 0;

  void Reset();
  // Once per frame: measures the frame and counts it; the caller reads the fields.
  void getFtime();

 private:
  int32_t oldtime = 0;
};

}  // namespace game
