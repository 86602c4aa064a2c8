#include "game/Utils/Timer.h"

#include <algorithm>

#include "runtime/Runtime.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

// The clock's signed reading as the unsigned stores see it (the same 32 bits).
uint32_t ClockMS() {
  return rt::ToUint32(rt::Runtime::current().clock().millisecondsSinceStart());
}

}  // namespace

Timer::Timer(double durationMs) : durationMS(rt::ToUint32(durationMs)) {}

void Timer::Start() {
  lastTimeMS = ClockMS();
  isRunning = true;
}

void Timer::Stop() {
  isRunning = false;
}

void Timer::Reset() {
  lastTimeMS = ClockMS();
  lastTickMS = 0;
  counterMS = 0;
}

void Timer::StartAndReset() {
  Reset();
  Start();
}

void Timer::StopAndReset() {
  Stop();
  Reset();
}

void Timer::onTick() {
  if (!isRunning) return;
  // Unsigned subtraction wraps, so a clock that passes 2^31 still gives the right slice.
  lastTickMS = ClockMS() - lastTimeMS;
  lastTimeMS += lastTickMS;
  counterMS += lastTickMS;
}

bool Timer::hasLapsed() const {
  return isRunning && counterMS >= durationMS;
}

double Timer::getPercentage() const {
  if (durationMS == 0) return 100;
  return std::min(100.0, static_cast<double>(counterMS) / durationMS * 100);
}

}  // namespace game
