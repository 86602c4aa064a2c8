#include "runtime/StepPacer.h"

#include <algorithm>
#include <cmath>

namespace rt {

StepPacer::StepPacer(double stepMs, double maxBacklogMs)
    : stepMs_(stepMs > 0 && std::isfinite(stepMs) ? stepMs : 1000.0 / 24),
      maxSteps_(std::max(1, static_cast<int>(std::ceil(maxBacklogMs / stepMs_)))) {}

int StepPacer::advance(double elapsedMs) {
  // A clock that went back or a NaN brings nothing.
  if (elapsedMs > 0 && std::isfinite(elapsedMs)) bankedMs_ += elapsedMs;
  // A hair under a whole step counts as one: time banked in rounded pieces must not leave a step
  // waiting for a nanosecond that a sleep cannot measure.
  const double whole = std::floor((bankedMs_ + 1e-6) / stepMs_);
  if (whole <= 0) return 0;
  bankedMs_ -= whole * stepMs_;
  // The rounding of the subtraction never leaves the bank at a whole step or below zero.
  bankedMs_ = std::clamp(bankedMs_, 0.0, std::nextafter(stepMs_, 0.0));
  if (whole > maxSteps_) {
    dropped_ += static_cast<uint64_t>(whole) - static_cast<uint64_t>(maxSteps_);
    return maxSteps_;
  }
  return static_cast<int>(whole);
}

}  // namespace rt
