#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "runtime/platform/AudioOutput.h"

namespace rt {

class DebugLog;

// Sound through SDL_mixer: 44100 Hz stereo 16-bit, kChannelCount channels. A clip is played from
// its own samples when the device takes them as they are (as it normally does); for a device of
// another rate or layout it is converted once (cached by clip, kept while the clip lives and while
// it still sounds). Sounds are mixed with headroom (an effect on each playing channel) and a soft
// limiter (SoftLimiter), so many at once do not clip.
//
// When the device cannot be opened (no sound card, a broken driver, or another output already
// holds the mixer) construction still succeeds: the output is silent, every play gives an invalid
// handle, the master volume is still remembered, and the reason is written once to the log (or
// standard error without one). Only one output can hold the mixer at a time.
class SdlMixerAudioOutput final : public AudioOutput {
 public:
  explicit SdlMixerAudioOutput(DebugLog* log = nullptr);
  ~SdlMixerAudioOutput() override;
  SdlMixerAudioOutput(const SdlMixerAudioOutput&) = delete;
  SdlMixerAudioOutput& operator=(const SdlMixerAudioOutput&) = delete;

  ChannelHandle play(const std::shared_ptr<const SoundClip>& clip, int32_t timesToPlay,
                     double volume) override;
  void setVolume(ChannelHandle channel, double volume) override;
  void stop(ChannelHandle channel) override;
  void setMasterVolume(double volume) override;
  [[nodiscard]] double masterVolume() const override;
  [[nodiscard]] bool isPlaying(ChannelHandle channel) const override;

  // Whether a device is open; false means the output is silent.
  [[nodiscard]] bool hasDevice() const;
  // What the mixer holds, in its units 0..128: a playing channel's volume (nothing for a channel
  // that is not playing) and the master volume.
  [[nodiscard]] std::optional<int> mixerVolume(ChannelHandle channel) const;
  [[nodiscard]] int mixerMasterVolume() const;
  // Number of clips whose converted copy is cached (none when the device takes clips as they are).
  [[nodiscard]] std::size_t cachedClipCount() const;

 private:
  struct Device;
  std::unique_ptr<Device> device_;  // null when silent
  double masterVolume_ = 1;
};

}  // namespace rt
