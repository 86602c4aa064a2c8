#pragma once

#include <cstdint>
#include <functional>

#include "runtime/StepPacer.h"

namespace app {

// The pacing of a windowed run: logic steps of fixed length on the real clock, presents as often
// as the display takes them. Each turn polls the input, runs the steps that are due (several after
// a slow present, at most a quarter second of them after a stall), and presents: at once after a
// step (what follows the pointer is shown as soon as it moved), and when interpolating also
// between steps, so motion is drawn at the display's rate, as long as such a present is done
// before the next step is due (a slow renderer draws each step once rather than delay the next);
// when not interpolating, it sleeps until the next step. Where presenting does not wait for the
// display's refresh (a driver may ignore vsync) presents between steps are held to `presentHz`; 0
// leaves them unpaced.
//
// The loop knows nothing of the game: its hooks poll, step and present, and the clock and sleep
// are given, so that a test can run it on a virtual clock.
class WindowedLoop {
 public:
  struct Hooks {
    std::function<void()> poll;
    // Runs one logic step; false stops the loop (quit, or the last frame run).
    std::function<bool()> step;
    // Draws at `t` of the way from the step before the last one to the last one (1: the last
    // one) and shows it.
    std::function<void(double t)> present;
    std::function<double()> nowMs;
    std::function<void(double ms)> sleepMs;
  };
  struct Pacing {
    double stepMs = 1000.0 / 24;
    bool interpolate = true;
    // Presents a second at most when presenting does not wait for the display; 0: unpaced.
    double presentHz = 60;
  };
  struct Counts {
    uint64_t steps = 0;
    uint64_t presents = 0;
    uint64_t droppedSteps = 0;
    double elapsedMs = 0;
  };
  static constexpr double kMaxBacklogMs = 250;

  WindowedLoop(Pacing pacing, Hooks hooks);
  // Runs until a step says to stop.
  void run();
  [[nodiscard]] const Counts& counts() const { return counts_; }

 private:
  Pacing pacing_;
  Hooks hooks_;
  rt::StepPacer pacer_;
  Counts counts_;
  double presentMs_ = 0;  // how long a present takes, lately
};

}  // namespace app
