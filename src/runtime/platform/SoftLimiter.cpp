#include "runtime/platform/SoftLimiter.h"

#include <cmath>

namespace rt {

namespace {

// The level the mixed sample stands for, in full-scale units (up to kHeadroom), mapped to [-1, 1].
double Curve(double level) {
  const double magnitude = std::fabs(level);
  if (magnitude <= SoftLimiter::kKnee) return level;
  const double span = 1.0 - SoftLimiter::kKnee;
  // Slope 1 at the knee, so the bend adds no kink; tanh never quite reaches 1.
  const double bent =
      SoftLimiter::kKnee + span * std::tanh((magnitude - SoftLimiter::kKnee) / span);
  return level < 0 ? -bent : bent;
}

}  // namespace

SoftLimiter::SoftLimiter() {
  for (int32_t mixed = -32768; mixed <= 32767; ++mixed) {
    const double level = kHeadroom * static_cast<double>(mixed) / 32768.0;
    const double out = std::round(Curve(level) * 32767.0);
    table_[static_cast<std::size_t>(mixed + 32768)] = static_cast<int16_t>(out);
  }
}

int16_t SoftLimiter::attenuate(int16_t sample) {
  return static_cast<int16_t>(std::lround(static_cast<double>(sample) / kHeadroom));
}

void SoftLimiter::apply(int16_t* samples, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) samples[i] = apply(samples[i]);
}

}  // namespace rt
