#include "runtime/display/RateMeter.h"

#include <cmath>

namespace rt {

void RateMeter::count(int32_t nowMs) {
  if (!started_) {
    started_ = true;
    windowStart_ = nowMs;
    return;
  }
  ++inWindow_;
  // Unsigned arithmetic: the clock's reading wraps as a signed 32-bit number.
  const auto elapsed = static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(windowStart_);
  if (elapsed < 1000) return;
  perSecond_ = static_cast<int>(std::lround(inWindow_ * 1000.0 / elapsed));
  inWindow_ = 0;
  windowStart_ = nowMs;
}

}  // namespace rt
