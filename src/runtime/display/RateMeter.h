#pragma once

#include <cstdint>

namespace rt {

// Counts events (presents of the window) and tells how many came a second, over windows of about
// a second on the millisecond clock given with each event.
class RateMeter {
 public:
  void count(int32_t nowMs);
  // Events a second in the last whole window; -1 before one has passed.
  [[nodiscard]] int perSecond() const { return perSecond_; }

 private:
  bool started_ = false;
  int32_t windowStart_ = 0;
  int inWindow_ = 0;
  int perSecond_ = -1;
};

}  // namespace rt
