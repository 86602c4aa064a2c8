#pragma once

#include <cstdint>
#include <memory>

#include "runtime/platform/SoundClip.h"

namespace rt {

// A playing sound. Handles stay valid after the sound ends: operations on a finished or stopped
// channel do nothing, even when the device has reused its slot for another sound.
struct ChannelHandle {
  int slot = -1;
  uint64_t serial = 0;
  [[nodiscard]] bool valid() const { return slot >= 0; }
  friend bool operator==(const ChannelHandle&, const ChannelHandle&) = default;
};

// Sound output: start a sound a number of times at a volume, change a channel's volume, stop it,
// and the master volume. Volumes are reals, 1 is full; they are clamped to [0, 1].
class AudioOutput {
 public:
  // Every output has this many channels; a play while all of them sound gives an invalid handle.
  static constexpr int kChannelCount = 32;
  // From this many plays on a sound loops until it is stopped.
  static constexpr int32_t kTimesToPlayForever = 65535;

  // NaN counts as silence.
  [[nodiscard]] static double clampVolume(double volume) {
    if (!(volume > 0)) return 0;
    return volume < 1 ? volume : 1;
  }
  [[nodiscard]] static bool playsForever(int32_t timesToPlay) {
    return timesToPlay >= kTimesToPlayForever;
  }

  virtual ~AudioOutput() = default;
  // timesToPlay 1 plays once; 2147483647 (or anything past what the device counts) loops forever.
  // timesToPlay below 1 plays once too. A null or empty clip gives an invalid handle.
  virtual ChannelHandle play(const std::shared_ptr<const SoundClip>& clip, int32_t timesToPlay,
                             double volume) = 0;
  virtual void setVolume(ChannelHandle channel, double volume) = 0;
  virtual void stop(ChannelHandle channel) = 0;
  virtual void setMasterVolume(double volume) = 0;
  [[nodiscard]] virtual double masterVolume() const = 0;
  // Whether the channel is still sounding (false for invalid, stopped or finished channels).
  [[nodiscard]] virtual bool isPlaying(ChannelHandle channel) const = 0;
};

}  // namespace rt
