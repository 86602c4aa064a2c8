#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "runtime/platform/SoundClip.h"

// A clip of a steady tone, long enough for the given milliseconds.
inline std::shared_ptr<const rt::SoundClip> MakeTestClip(const std::string& className,
                                                         double durationMs) {
  auto clip = std::make_shared<rt::SoundClip>();
  clip->className = className;
  const auto frames = static_cast<std::size_t>(durationMs * rt::SoundClip::kSampleRate / 1000.0);
  clip->samples.resize(frames * rt::SoundClip::kChannels);
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    const double t = static_cast<double>(i / 2) / rt::SoundClip::kSampleRate;
    clip->samples[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * t));
  }
  return clip;
}
