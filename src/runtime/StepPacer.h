#pragma once

#include <cstdint>

namespace rt {

// Paces fixed logic steps on a real clock, whatever the drawing costs: the time that passes is
// banked, and every whole step of it is due. After a slow present several steps are due at once,
// so the game keeps its pace and only the drawing loses frames. A long stall (a dragged window, a
// machine waking up) is not made up: at most maxBacklogMs of steps are run, the rest is forgotten.
class StepPacer {
 public:
  StepPacer(double stepMs, double maxBacklogMs);

  // Banks `elapsedMs` of real time and returns the number of steps due now.
  int advance(double elapsedMs);
  // How far the time stands from the last step due towards the next, in [0, 1).
  [[nodiscard]] double fraction() const { return bankedMs_ / stepMs_; }
  // Real time until the next step is due.
  [[nodiscard]] double msUntilNextStep() const { return stepMs_ - bankedMs_; }
  [[nodiscard]] double stepMs() const { return stepMs_; }
  // Steps forgotten after stalls, since the start.
  [[nodiscard]] uint64_t droppedSteps() const { return dropped_; }

 private:
  double stepMs_;
  int maxSteps_;
  double bankedMs_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace rt
