#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/platform/Clock.h"

namespace rt {

class TimerScheduler;

// A repeating platform timer, as the classic runtime's Timer: after start() it fires every
// delayMs, repeatCount times (0 = forever), in the frame's timer phase. At most one firing per
// timer per frame; a late timer catches up one firing per frame and is re-based to the clock.
// Stopping or destroying the timer inside its own handler is allowed.
//
// In detail: start() sets the first due time one delay after the clock's reading (starting a
// running timer does nothing). Each firing sets the next due time one delay after the previous
// one, so a timer that fired a little late (a 100 ms timer at 24 frames per second) comes back on
// schedule and keeps its rate on average; a timer that has fallen a whole delay or more behind
// drops the firings it missed and is re-based to one delay after the clock. onTimer runs with
// currentCount already counting this firing; after the last of repeatCount firings the timer
// stops and onComplete runs (unless onTimer reset the timer). The scheduler must outlive its
// timers.
class PlatformTimer {
 public:
  using Handler = std::function<void()>;
  PlatformTimer(TimerScheduler& scheduler, double delayMs, uint32_t repeatCount = 0);
  ~PlatformTimer();
  PlatformTimer(const PlatformTimer&) = delete;
  PlatformTimer& operator=(const PlatformTimer&) = delete;

  void setOnTimer(Handler handler) { onTimer_ = std::move(handler); }
  void setOnComplete(Handler handler) { onComplete_ = std::move(handler); }
  void start();
  void stop();
  void reset();  // stops and sets currentCount to 0
  [[nodiscard]] bool running() const { return running_; }
  [[nodiscard]] uint32_t currentCount() const { return currentCount_; }
  [[nodiscard]] double delayMs() const { return delayMs_; }
  void setDelayMs(double delayMs) { delayMs_ = delayMs; }

 private:
  friend class TimerScheduler;
  void fireIfDue(int32_t nowMs);
  TimerScheduler* scheduler_;
  double delayMs_;
  uint32_t repeatCount_;
  uint32_t currentCount_ = 0;
  bool running_ = false;
  int32_t nextDueMs_ = 0;
  Handler onTimer_;
  Handler onComplete_;
  // Set at each start; the scheduler skips a timer whose start came after its pass began.
  uint64_t startSerial_ = 0;
  // Time left until due, measured from the clock reading lastSeenMs_ (kept as a real so that a
  // 1000/24 ms delay does not drift).
  double remainingMs_ = 0;
  int32_t lastSeenMs_ = 0;
  // Points at a flag of the running handler call, so the destructor can tell it the timer died.
  bool* destroyedFlag_ = nullptr;
};

// Holds the running timers and fires the due ones, in the order they were started. A timer
// stopped or destroyed during a pass is not fired after that; a timer started (or restarted)
// during a pass waits for the next pass.
class TimerScheduler {
 public:
  explicit TimerScheduler(const Clock& clock) : clock_(clock) {}
  void fireDueTimers();
  [[nodiscard]] const Clock& clock() const { return clock_; }

 private:
  friend class PlatformTimer;
  void add(PlatformTimer* timer);
  void remove(PlatformTimer* timer);
  const Clock& clock_;
  std::vector<PlatformTimer*> running_;
  uint64_t nextSerial_ = 1;
};

}  // namespace rt
