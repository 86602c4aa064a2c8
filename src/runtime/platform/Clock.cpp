#include "runtime/platform/Clock.h"

#include <chrono>
#include <cmath>

#include "runtime/platform/Numbers.h"

namespace rt {

namespace {
int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : startNanoseconds_(SteadyNanoseconds()) {}

int32_t RealClock::millisecondsSinceStart() const {
  const int64_t elapsedMs = (SteadyNanoseconds() - startNanoseconds_) / 1'000'000;
  // Wraps after 24.8 days exactly as the virtual clock does.
  return ToInt32(static_cast<double>(elapsedMs));
}

int32_t VirtualClock::millisecondsSinceStart() const {
  const double now = exactMilliseconds();
  // A relative 1e-13 is 0.2 us after 24 days, and sums of rounded steps stay well inside it.
  return ToInt32(now + std::copysign(std::fabs(now) * 1e-13, now));
}

void VirtualClock::advance(double milliseconds) {
  if (!std::isfinite(milliseconds)) return;
  // Neumaier's summation: keep the low-order part that each addition loses.
  const double sum = nowMs_ + milliseconds;
  if (std::fabs(nowMs_) >= std::fabs(milliseconds)) {
    compensationMs_ += (nowMs_ - sum) + milliseconds;
  } else {
    compensationMs_ += (milliseconds - sum) + nowMs_;
  }
  nowMs_ = sum;
}

void VirtualClock::set(double milliseconds) {
  if (!std::isfinite(milliseconds)) return;
  nowMs_ = milliseconds;
  compensationMs_ = 0;
}

}  // namespace rt
