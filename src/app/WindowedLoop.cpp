#include "app/WindowedLoop.h"

#include <algorithm>

namespace app {
namespace {

// Drawing between steps never reaches the next step: that one is drawn once it has run.
constexpr double kLatestBetween = 0.999;
// A present between steps needs this much more room before the next step than presents take.
constexpr double kPresentMargin = 1.25;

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
    // A new step is shown at once, so that what follows the pointer is not held back. Between
    // steps a present is due at the display's rate, unless it would still be drawing when the
    // next step is due: that step, and the pointer's move in it, would wait for it.
    double now = hooks_.nowMs();
    const auto roomBeforeStep = [&] {
      return pacer_.msUntilNextStep() - (now - last) - presentMs_ * kPresentMargin;
    };
    if (due > 0 || (pacing_.interpolate && now >= nextPresent && roomBeforeStep() > 0)) {
      // How far the clock stands between the last step and the next (it went on while stepping).
      const double t = std::min(pacer_.fraction() + (now - last) / pacer_.stepMs(), kLatestBetween);
      const double began = now;
      hooks_.present(pacing_.interpolate ? t : 1);
      ++counts_.presents;
      now = hooks_.nowMs();
      presentMs_ = counts_.presents == 1 ? now - began : presentMs_ * 0.8 + (now - began) * 0.2;
      nextPresent = began + presentGap;
    }
    // Waiting for the next step, or when drawing between steps, for the next present slot if
    // that comes first and leaves room (the display did not wait for its refresh).
    const double untilStep = pacer_.msUntilNextStep() - (now - last);
    double wait = untilStep;
    if (pacing_.interpolate && roomBeforeStep() > 0) {
      wait = presentGap > 0 ? std::min(untilStep, nextPresent - now) : 0;
    }
    if (wait > 0) hooks_.sleepMs(wait);
    now = hooks_.nowMs();
    due = pacer_.advance(now - last);
    last = now;
  }
}

}  // namespace app
