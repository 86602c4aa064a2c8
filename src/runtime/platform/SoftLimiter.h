#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rt {

// Keeps many sounds at once from clipping. The mixer adds channels with a hard clip at full
// scale, so the sounds go into it at an eighth of their level (attenuate(), 18 dB of headroom:
// eight full-scale sounds sum without clipping, as when the coins of a big cookie all ring in the
// same frame over the music and the buzzing) and the mixed stream comes out through a soft-knee
// curve (apply()) that restores the level: sums below half of full scale pass unchanged, louder
// ones bend smoothly (tanh) towards full scale instead of being cut flat. The curve is a fixed
// table, so the audio thread does one lookup per sample.
class SoftLimiter {
 public:
  static constexpr int kHeadroom = 8;
  static constexpr double kKnee = 0.5;

  SoftLimiter();

  // A sample as it goes into the mixer.
  [[nodiscard]] static int16_t attenuate(int16_t sample);
  // A sample of the mixed stream as it goes to the device.
  [[nodiscard]] int16_t apply(int16_t mixed) const {
    return table_[static_cast<std::size_t>(static_cast<int32_t>(mixed) + 32768)];
  }
  void apply(int16_t* samples, std::size_t count) const;

 private:
  std::array<int16_t, 65536> table_{};
};

}  // namespace rt
