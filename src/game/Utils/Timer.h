#pragma once

#include <cstdint>

namespace game {

// The game's own millisecond stopwatch with a target duration. It is not driven by a platform
// timer: it measures the runtime's clock when its owner ticks it, and a running timer that is not
// ticked for a while adds the whole gap at its next tick. The time between Stop() and Start() is
// never counted. All arithmetic wraps at 32 bits.
//
// Callers may write counterMS and durationMS at any time: setting counterMS to durationMS makes a
// timer lapse at once, adding to it lengthens the count, and a live timer's duration may change.
class Timer {
 public:
  explicit Timer(double durationMs = 0);

  // Milliseconds counted while running.
  uint32_t counterMS = 0;
  // The target duration.
  uint32_t durationMS = 0;
  // Whether ticks add time.
  bool isRunning = false;

  // Runs on from the counter's value, measuring from now.
  void Start();
  // Stops; the counter keeps its value.
  void Stop();
  // Counts from 0, measuring from now; running or not as before.
  void Reset();
  void StartAndReset();
  void StopAndReset();
  // Adds the time since the last tick (or start), if running.
  void onTick();
  // Running and the counter has reached the duration. A stopped timer never reports lapsed.
  [[nodiscard]] bool hasLapsed() const;
  // How far the count has gone, 0 to 100; a zero duration counts as complete.
  [[nodiscard]] double getPercentage() const;

 private:
  uint32_t lastTimeMS = 0;
  uint32_t lastTickMS = 0;
};

}  // namespace game
