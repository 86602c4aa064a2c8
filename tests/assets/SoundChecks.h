#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/platform/SoundClip.h"

namespace rt {

// Checks on rendered sounds shared by the synthesizer tests and the asset checker.

inline std::vector<int> Channel(const SoundClip& clip, int channel) {
  std::vector<int> out;
  for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size(); i += 2) {
    out.push_back(clip.samples[i]);
  }
  return out;
}

inline double MeanStep(const std::vector<int>& x) {
  double sum = 0;
  for (std::size_t i = 1; i < x.size(); ++i) sum += std::abs(x[i] - x[i - 1]);
  return sum / static_cast<double>(x.size() - 1);
}

// Whether the sound, played over and over, runs on across its end without a jump: the step
// from its last frame to its first is no bigger than the usual steps around it.
inline void ExpectSeamless(const SoundClip& clip) {
  constexpr std::size_t kAround = 200;
  for (int channel = 0; channel < 2; ++channel) {
    const auto x = Channel(clip, channel);
    ASSERT_GT(x.size(), 2 * kAround);
    std::vector<int> seam(x.end() - kAround, x.end());
    seam.insert(seam.end(), x.begin(), x.begin() + kAround);
    std::vector<int> before(seam.begin(), seam.begin() + kAround);
    std::vector<int> after(seam.begin() + kAround, seam.end());
    const double typical = (MeanStep(before) + MeanStep(after)) / 2;
    EXPECT_GT(typical, 1);
    EXPECT_LE(std::abs(x.front() - x.back()), 2.5 * typical + 2)
        << "channel " << channel << ": last " << x.back() << ", first " << x.front()
        << ", usual step " << typical;
  }
}

}  // namespace rt
