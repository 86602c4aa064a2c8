#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/assets/SoundRecipe.h"
#include "runtime/platform/SoundClip.h"

namespace rt {

// Renders a sound recipe to PCM (44100 Hz, stereo, 16 bit). Every voice and every note of the
// tracks becomes one voice job, rendered on its own and added into the mix; the work can be
// spread over several calls so that loading never stalls a frame for long. The same recipe
// always gives the same samples: noise comes from a generator seeded by the recipe.
//
// A looping recipe renders past its end for whatever still rings there, and that tail is added
// onto the start, so the sound joins itself as if played twice in a row; the loop is then turned
// by a few milliseconds to begin where the signal is near zero. A single sound gets a short fade
// at both ends. Last, the recipe's peak normalisation and gain apply, and a soft clip keeps the
// peaks inside full scale.
class Synthesizer {
 public:
  // `recipe` must outlive the synthesizer.
  explicit Synthesizer(const SoundRecipe& recipe);

  // Renders whole voice jobs until about `sampleBudget` voice samples are done (at least one
  // job). True when every job is mixed.
  bool renderSome(std::size_t sampleBudget);
  [[nodiscard]] bool done() const { return nextJob_ >= jobs_.size(); }
  // The part of the voice samples rendered so far, 0..1.
  [[nodiscard]] double progress() const;
  // Renders what is left and makes the finished sound (at SoundClip::kSampleRate).
  [[nodiscard]] SoundClip finish();

  [[nodiscard]] static SoundClip Render(const SoundRecipe& recipe);

 private:
  struct Job {
    const SoundVoice* voice;
    double gate;   // seconds held
    double pitch;  // multiplies the voice's frequency (1 for voices of their own)
    double gain;
    double pan;
    uint32_t seed;
    std::size_t first;  // first frame in the mix
    std::size_t count;  // frames it sounds
  };
  void addJob(const SoundVoice& voice, double start, double gate, double pitch, double gain,
              double pan);
  void renderJob(const Job& job);
  void foldLoop();
  void fadeEnds();
  [[nodiscard]] std::vector<int16_t> toPcm() const;

  const SoundRecipe& recipe_;
  std::vector<Job> jobs_;
  std::size_t nextJob_ = 0;
  std::size_t samplesTotal_ = 0;
  std::size_t samplesDone_ = 0;
  double rate_ = SoundRecipe::kSampleRate;  // the rate voices are rendered at
  std::size_t frames_ = 0;                  // frames of the finished sound at that rate
  std::vector<float> left_, right_;
};

}  // namespace rt
