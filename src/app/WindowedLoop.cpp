#include "app/WindowedLoop.h"

#include <algorithm>

namespace app {
namespace {

// Drawing between steps never reaches the next step: that one is drawn once it has run.
constexpr double kLatestBetween = 0.999;

}  // namespace

WindowedLoop::WindowedLoop(Pacing pacing, Hooks hooks)
    : pacing_(pacing), hooks_(std::move(hooks)), pacer_(pacing.stepMs, kMaxBacklogMs) {}

void WindowedLoop::run() {
  const double start = hooks_.nowMs();
  double last = start;
  double nextPresent = start;
  const double presentGap = pacing_.presentHz > 0 ? 1000.0 / pacing_.presentHz : 0;
  // The first turn steps at once: the window shows the first frame as soon as it can.
  int due = 1;
  for (;;) {
    hooks_.poll();
    for (int i = 0; i < due; ++i) {
      ++counts_.steps;
      if (!hooks_.step()) {
        counts_.elapsedMs = hooks_.nowMs() - start;
        counts_.droppedSteps = pacer_.droppedSteps();
        return;
      }
    }
    // A new step is shown at once, so that what follows the pointer is not held back; between
    // steps a present is due at the display's rate.
    double now = hooks_.nowMs();
    if (due > 0 || (pacing_.interpolate && now >= nextPresent)) {
      // How far the clock stands between the last step and the next (it went on while stepping).
      const double t = std::min(pacer_.fraction() + (now - last) / pacer_.stepMs(), kLatestBetween);
      hooks_.present(pacing_.interpolate ? t : 1);
      ++counts_.presents;
      nextPresent = now + presentGap;
      now = hooks_.nowMs();
    }
    // Waiting for the next step, or when drawing between steps, for the next present slot if
    // that comes first (the display did not wait for its refresh).
    const double untilStep = pacer_.msUntilNextStep() - (now - last);
    double wait = untilStep;
    if (pacing_.interpolate) wait = presentGap > 0 ? std::min(untilStep, nextPresent - now) : 0;
    if (wait > 0) hooks_.sleepMs(wait);
    now = hooks_.nowMs();
    due = pacer_.advance(now - last);
    last = now;
  }
}

}  // namespace app
