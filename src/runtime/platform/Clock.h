#pragma once

#include <cstdint>

namespace rt {

// Milliseconds since the program started, as the classic runtime's getTimer() reports them.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual int32_t millisecondsSinceStart() const = 0;
};

// Real time since construction (steady clock).
class RealClock final : public Clock {
 public:
  RealClock();
  [[nodiscard]] int32_t millisecondsSinceStart() const override;

 private:
  int64_t startNanoseconds_;
};

// A clock that moves only when told to; headless runs and tests use it so a run is repeatable.
// Time is kept as a real number so that 1000/24 ms steps do not drift; the reading truncates.
// The sum is compensated, and the reading forgives an error far below a microsecond, because the
// step itself is rounded (1000/24 is no double): 24 steps of 1000/24 read 1000, not 999.
// The reading wraps as a signed 32-bit number. NaN and infinite times are ignored.
class VirtualClock final : public Clock {
 public:
  [[nodiscard]] int32_t millisecondsSinceStart() const override;
  void advance(double milliseconds);
  void set(double milliseconds);
  [[nodiscard]] double exactMilliseconds() const { return nowMs_ + compensationMs_; }

 private:
  double nowMs_ = 0;
  double compensationMs_ = 0;  // what the additions into nowMs_ rounded away
};

}  // namespace rt
