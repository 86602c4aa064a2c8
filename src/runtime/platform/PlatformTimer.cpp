#include "runtime/platform/PlatformTimer.h"

#include <algorithm>
#include <utility>

#include "runtime/platform/Numbers.h"

namespace rt {

PlatformTimer::PlatformTimer(TimerScheduler& scheduler, double delayMs, uint32_t repeatCount)
    : scheduler_(&scheduler), delayMs_(delayMs), repeatCount_(repeatCount) {}

PlatformTimer::~PlatformTimer() {
  if (destroyedFlag_ != nullptr) *destroyedFlag_ = true;
  stop();
}

void PlatformTimer::start() {
  if (running_) return;
  running_ = true;
  startSerial_ = scheduler_->nextSerial_++;
  lastSeenMs_ = scheduler_->clock().millisecondsSinceStart();
  remainingMs_ = delayMs_;
  nextDueMs_ = ToInt32(static_cast<double>(lastSeenMs_) + remainingMs_);
  scheduler_->add(this);
}

void PlatformTimer::stop() {
  if (!running_) return;
  running_ = false;
  scheduler_->remove(this);
}

void PlatformTimer::reset() {
  stop();
  currentCount_ = 0;
}

void PlatformTimer::fireIfDue(int32_t nowMs) {
  // Unsigned subtraction keeps the step right across the clock's 32-bit wrap.
  const auto elapsed =
      static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(lastSeenMs_));
  lastSeenMs_ = nowMs;
  remainingMs_ -= static_cast<double>(elapsed);
  if (remainingMs_ > 0) return;

  remainingMs_ += delayMs_;
  if (!(remainingMs_ > 0)) remainingMs_ = delayMs_;
  nextDueMs_ = ToInt32(static_cast<double>(nowMs) + remainingMs_);
  ++currentCount_;

  bool destroyed = false;
  destroyedFlag_ = &destroyed;
  // Called through copies: the handler may replace itself or destroy the timer.
  if (Handler onTimer = onTimer_) onTimer();
  if (destroyed) return;
  destroyedFlag_ = nullptr;

  if (repeatCount_ != 0 && currentCount_ >= repeatCount_) {
    stop();
    destroyedFlag_ = &destroyed;
    if (Handler onComplete = onComplete_) onComplete();
    if (!destroyed) destroyedFlag_ = nullptr;
  }
}

void TimerScheduler::add(PlatformTimer* timer) {
  running_.push_back(timer);
}

void TimerScheduler::remove(PlatformTimer* timer) {
  std::erase(running_, timer);
}

void TimerScheduler::fireDueTimers() {
  const int32_t nowMs = clock_.millisecondsSinceStart();
  std::vector<std::pair<PlatformTimer*, uint64_t>> pass;
  pass.reserve(running_.size());
  for (PlatformTimer* timer : running_) pass.emplace_back(timer, timer->startSerial_);

  for (const auto& [timer, serial] : pass) {
    // Only a timer still in the running list may be touched: one destroyed earlier in this pass
    // has left it, and one stopped and started again has a newer serial.
    if (std::find(running_.begin(), running_.end(), timer) == running_.end()) continue;
    if (timer->startSerial_ != serial) continue;
    timer->fireIfDue(nowMs);
  }
}

}  // namespace rt
