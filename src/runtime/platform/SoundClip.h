#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// A rendered sound: interleaved signed 16-bit stereo PCM at sampleRate.
struct SoundClip {
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  std::string className;
  std::vector<int16_t> samples;  // interleaved L R L R ...

  [[nodiscard]] std::size_t frameCount() const { return samples.size() / kChannels; }
  [[nodiscard]] double durationMs() const {
    return 1000.0 * static_cast<double>(frameCount()) / kSampleRate;
  }
};

}  // namespace rt
