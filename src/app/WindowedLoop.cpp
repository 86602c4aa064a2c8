#include "app/WindowedLoop.h"

#include <algorithm>

namespace app {

WindowedLoop::WindowedLoop(Pacing pacing, Hooks hooks)
    : pacing_(pacing), hooks_(std::move(hooks)), pacer_(pacing.stepMs, kMaxBacklogMs) {}

void WindowedLoop::run() {
  const double start = hooks_.nowMs();
  double last = start;
  double lastPresent = start;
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
    if (due > 0 || pacing_.interpolate) {
      hooks_.present(pacing_.interpolate ? pacer_.fraction() : 1);
      ++counts_.presents;
    }
    // Waiting: for the next step when nothing is drawn between steps, else for the next present
    // slot when the display did not wait for its refresh.
    double now = hooks_.nowMs();
    if (!pacing_.interpolate) {
      const double untilStep = pacer_.msUntilNextStep() - (now - last);
      if (untilStep > 0) hooks_.sleepMs(untilStep);
    } else if (presentGap > 0) {
      const double untilPresent = lastPresent + presentGap - now;
      if (untilPresent > 0) hooks_.sleepMs(untilPresent);
    }
    now = hooks_.nowMs();
    lastPresent = std::max(now, lastPresent + presentGap);
    due = pacer_.advance(now - last);
    last = now;
  }
}

}  // namespace app
