#include "runtime/assets/Synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

// Pitch, filter cutoffs and amplitude are worked out once per block and the amplitude is ramped
// across it: 0.7 ms is finer than the ear follows, and it keeps pow/sin/tan out of the sample loop.
constexpr std::size_t kBlock = 32;
constexpr int kSineBits = 12;
constexpr std::size_t kSineSize = std::size_t{1} << kSineBits;
// How far a loop may be turned to start near zero, and the fades of a single sound (seconds).
constexpr double kLoopTurn = 0.005;
constexpr double kFadeIn = 0.0004;
constexpr double kFadeOut = 0.002;
constexpr float kClipKnee = 0.9f;

const std::array<float, kSineSize + 1>& SineTable() {
  static const std::array<float, kSineSize + 1> table = [] {
    std::array<float, kSineSize + 1> t{};
    for (std::size_t i = 0; i <= kSineSize; ++i) {
      t[i] = static_cast<float>(
          std::sin(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(kSineSize)));
    }
    return t;
  }();
  return table;
}

// Band-limited steps for the saw and the square, so that high notes do not alias.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct NoiseSource {
  uint32_t state;
  double b0 = 0, b1 = 0, b2 = 0;  // pink and brown filter memory

  float white() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
  }
  float pink() {
    const double w = white();
    // Three leaky integrators approximate a -3 dB/octave slope across the audible range.
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    return static_cast<float>((b0 + b1 + b2 + w * 0.1848) * 0.22);
  }
  float brown() {
    b0 = (b0 + 0.02 * white()) / 1.02;
    return static_cast<float>(b0 * 3.5);
  }
};

uint32_t MixSeed(uint32_t seed, std::size_t index) {
  uint32_t z = seed + static_cast<uint32_t>(index) * 0x9E3779B9u;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  return z == 0 ? 0x6D2B79F5u : z;
}

struct FilterState {
  SoundFilter::Type type;
  bool resonant;
  double a = 0, a1 = 0, a2 = 0, a3 = 0, k = 0;  // coefficients for the block
  double s1 = 0, s2 = 0;                        // memory

  void tune(double cutoff, double q, double rate) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
    if (!resonant) {
      a = 1 - std::exp(-2 * std::numbers::pi * cutoff / rate);
      return;
    }
    // A state-variable filter in its trapezoidal form: stable under fast cutoff sweeps.
    const double g = std::tan(std::numbers::pi * cutoff / rate);
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }

  void process(float* buf, std::size_t n) {
    if (!resonant) {
      // Written as keep * s1 + a * x so that only one multiply and one add sit on the chain
      // from one sample to the next.
      const double keep = 1 - a;
      if (type == SoundFilter::Type::Highpass) {
        for (std::size_t i = 0; i < n; ++i) {
          s1 = keep * s1 + a * buf[i];
          buf[i] = static_cast<float>(buf[i] - s1);
        }
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          s1 = keep * s1 + a * buf[i];
          buf[i] = static_cast<float>(s1);
        }
      }
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double v0 = buf[i];
      const double v3 = v0 - s2;
      const double v1 = a1 * s1 + a2 * v3;
      const double v2 = s2 + a2 * s1 + a3 * v3;
      s1 = 2 * v1 - s1;
      s2 = 2 * v2 - s2;
      double out = v2;
      if (type == SoundFilter::Type::Bandpass) out = k * v1;
      if (type == SoundFilter::Type::Highpass) out = v0 - k * v1 - v2;
      buf[i] = static_cast<float>(out);
    }
  }
};

float SoftClip(float x) {
  const float m = std::fabs(x);
  if (m <= kClipKnee) return x;
  constexpr float kRoom = 1 - kClipKnee;
  return std::copysign(kClipKnee + kRoom * std::tanh((m - kClipKnee) / kRoom), x);
}

// Rounds to the nearest step; the offset keeps the value positive so that truncation rounds.
int16_t ToPcm(float x) {
  return static_cast<int16_t>(static_cast<int32_t>(x * 32767.0f + 32768.5f) - 32768);
}

}  // namespace

Synthesizer::Synthesizer(const SoundRecipe& recipe) : recipe_(recipe) {
  rate_ = recipe.rate;
  frames_ = static_cast<std::size_t>(std::llround(recipe.length * rate_));
  for (const SoundVoice& v : recipe.voices) {
    addJob(v, v.start, recipe.voiceGate(v), 1, v.gain, v.pan);
  }
  const double spb = recipe.secondsPerBeat();
  for (const SoundTrack& t : recipe.tracks) {
    double beat = t.start;
    for (int rep = 0; rep < t.repeat; ++rep) {
      for (const SoundNote& n : t.notes) {
        for (int pitch : n.pitches) {
          const double hz = SoundRecipe::NoteHz(pitch + t.transpose);
          for (const SoundVoice& v : t.instrument) {
            const double gate = v.duration ? *v.duration : n.beats * t.gate * spb;
            addJob(v, beat * spb + v.start, gate, hz, v.gain * t.gain * n.velocity,
                   std::clamp(v.pan + t.pan, -1.0, 1.0));
          }
        }
        beat += n.beats;
      }
    }
  }
  std::size_t mixFrames = frames_;
  for (Job& job : jobs_) {
    // The loop folds onto itself, so a voice that starts a whole loop later sounds the same.
    if (recipe.loop && frames_ > 0) job.first %= frames_;
    if (!recipe.loop) {
      job.count = std::min(job.count, frames_ > job.first ? frames_ - job.first : 0);
    }
    mixFrames = std::max(mixFrames, job.first + job.count);
    samplesTotal_ += job.count;
  }
  left_.assign(mixFrames, 0.0f);
  right_.assign(mixFrames, 0.0f);
}

void Synthesizer::addJob(const SoundVoice& voice, double start, double gate, double pitch,
                         double gain, double pan) {
  if (gain <= 0) return;
  Job job{&voice, gate, pitch, gain, pan, MixSeed(recipe_.seed, jobs_.size()), 0, 0};
  job.first = static_cast<std::size_t>(std::llround(start * rate_));
  job.count = static_cast<std::size_t>(std::llround(voice.envelope.length(gate) * rate_));
  if (job.count > 0) jobs_.push_back(job);
}

double Synthesizer::progress() const {
  if (samplesTotal_ == 0) return done() ? 1.0 : 0.0;
  return static_cast<double>(samplesDone_) / static_cast<double>(samplesTotal_);
}

bool Synthesizer::renderSome(std::size_t sampleBudget) {
  std::size_t spent = 0;
  while (!done() && (spent == 0 || spent < sampleBudget)) {
    const Job& job = jobs_[nextJob_++];
    renderJob(job);
    spent += std::max<std::size_t>(job.count, 1);
    samplesDone_ += job.count;
  }
  return done();
}

void Synthesizer::renderJob(const Job& job) {
  const SoundVoice& v = *job.voice;
  const auto& sine = SineTable();
  NoiseSource noise{job.seed};
  std::array<FilterState, SoundVoice::kMaxFilters> filters{};
  const std::size_t filterCount = std::min(v.filters.size(), SoundVoice::kMaxFilters);
  for (std::size_t f = 0; f < filterCount; ++f) {
    filters[f].type = v.filters[f].type;
    filters[f].resonant = v.filters[f].q > 0;
    // A fixed cutoff is tuned once: tan and exp per block cost as much as the filter itself.
    if (v.filters[f].cutoff.constant())
      filters[f].tune(v.filters[f].cutoff.from, v.filters[f].q, rate_);
  }
  const double detune = std::exp2(v.detune / 1200.0);
  // The vibrato swings the frequency evenly above and below the note, so that over whole
  // wobbles the phase runs exactly as without it: a loop whose tones fit it stays in phase.
  const double vibratoSwing = std::exp2(v.vibrato.depth / 12.0) - 1;
  // Constant-gain balance: a centred voice plays at full level on both sides.
  const auto gainL = static_cast<float>(std::min(1.0, 1 - job.pan));
  const auto gainR = static_cast<float>(std::min(1.0, 1 + job.pan));
  auto amplitude = [&](double t) {
    double a = v.envelope.level(t, job.gate) * job.gain;
    if (v.tremolo.active() && t > v.tremolo.delay) {
      const double wobble =
          0.5 - 0.5 * std::cos(2 * std::numbers::pi * v.tremolo.rate * (t - v.tremolo.delay));
      a *= 1 - v.tremolo.depth * wobble;
    }
    return a;
  };

  // The phase is a 32-bit fraction of a cycle, so it wraps by itself. Saws start mid-ramp and
  // triangles at their middle, so every wave begins at zero.
  uint32_t phase = v.wave == SoundVoice::Wave::Saw ? 0x80000000u : 0u;
  constexpr double kCycle = 4294967296.0;
  constexpr double kToUnit = 1.0 / kCycle;
  float* outL = left_.data() + job.first;
  float* outR = right_.data() + job.first;
  std::array<float, kBlock> buf{};
  double ampStart = amplitude(0);
  for (std::size_t i0 = 0; i0 < job.count; i0 += kBlock) {
    const std::size_t n = std::min(kBlock, job.count - i0);
    const double t0 = static_cast<double>(i0) / rate_;
    const double t1 = static_cast<double>(i0 + n) / rate_;

    double hz = job.pitch * v.freq.at(t0, job.gate) * detune;
    if (v.vibrato.active() && t0 > v.vibrato.delay) {
      hz *= 1 +
            vibratoSwing * std::sin(2 * std::numbers::pi * v.vibrato.rate * (t0 - v.vibrato.delay));
    }
    const double inc = std::clamp(hz / rate_, 0.0, 0.49);
    const auto phaseStep = static_cast<uint32_t>(inc * kCycle);

    switch (v.wave) {
      case SoundVoice::Wave::Sine:
        for (std::size_t k = 0; k < n; ++k) {
          const uint32_t index = phase >> (32 - kSineBits);
          const float frac = static_cast<float>(phase & ((1u << (32 - kSineBits)) - 1)) *
                             (1.0f / static_cast<float>(1u << (32 - kSineBits)));
          buf[k] = sine[index] + frac * (sine[index + 1] - sine[index]);
          phase += phaseStep;
        }
        break;
      case SoundVoice::Wave::Triangle:
        for (std::size_t k = 0; k < n; ++k) {
          // A quarter cycle ahead, so that the wave starts at zero going up.
          const uint32_t p = phase + 0xC0000000u;
          const float u = static_cast<float>(p) * static_cast<float>(kToUnit);
          buf[k] = 4 * std::fabs(u - 0.5f) - 1;
          phase += phaseStep;
        }
        break;
      case SoundVoice::Wave::Saw:
        for (std::size_t k = 0; k < n; ++k) {
          const double u = static_cast<double>(phase) * kToUnit;
          buf[k] = static_cast<float>(2 * u - 1 - PolyBlep(u, inc));
          phase += phaseStep;
        }
        break;
      case SoundVoice::Wave::Square: {
        const double duty = v.duty;
        const double dc = 2 * duty - 1;
        const auto fallOffset = static_cast<uint32_t>((1 - duty) * kCycle);
        for (std::size_t k = 0; k < n; ++k) {
          const double u = static_cast<double>(phase) * kToUnit;
          const double fall =
              static_cast<double>(static_cast<uint32_t>(phase + fallOffset)) * kToUnit;
          const double square = (u < duty ? 1.0 : -1.0) + PolyBlep(u, inc) - PolyBlep(fall, inc);
          buf[k] = static_cast<float>(square - dc);
          phase += phaseStep;
        }
        break;
      }
      case SoundVoice::Wave::Noise:
        if (v.noise == SoundVoice::Noise::White) {
          for (std::size_t k = 0; k < n; ++k) buf[k] = noise.white();
        } else if (v.noise == SoundVoice::Noise::Pink) {
          for (std::size_t k = 0; k < n; ++k) buf[k] = noise.pink();
        } else {
          for (std::size_t k = 0; k < n; ++k) buf[k] = noise.brown();
        }
        break;
    }

    for (std::size_t f = 0; f < filterCount; ++f) {
      if (!v.filters[f].cutoff.constant()) {
        filters[f].tune(v.filters[f].cutoff.at(t0, job.gate), v.filters[f].q, rate_);
      }
      filters[f].process(buf.data(), n);
    }

    const double ampEnd = amplitude(t1);
    const auto a0 = static_cast<float>(ampStart);
    const auto step = static_cast<float>((ampEnd - ampStart) / static_cast<double>(n));
    for (std::size_t k = 0; k < n; ++k) buf[k] *= a0 + step * static_cast<float>(k);
    // One side at a time: each loop then touches one array besides the block, and vectorises.
    float* left = outL + i0;
    for (std::size_t k = 0; k < n; ++k) left[k] += buf[k] * gainL;
    float* right = outR + i0;
    for (std::size_t k = 0; k < n; ++k) right[k] += buf[k] * gainR;
    ampStart = ampEnd;
  }
}

void Synthesizer::foldLoop() {
  if (frames_ == 0) return;
  for (std::size_t i = frames_; i < left_.size(); ++i) {
    left_[i % frames_] += left_[i];
    right_[i % frames_] += right_[i];
  }
  left_.resize(frames_);
  right_.resize(frames_);
  // Turning a loop keeps it seamless; starting near zero spares the first play a click, and
  // starting after a small step keeps the join as smooth as the sound around it (noise takes
  // big steps now and then, and the join should not fall on one).
  auto cost = [&](std::size_t i) {
    const std::size_t before = i == 0 ? frames_ - 1 : i - 1;
    return std::fabs(left_[i]) + std::fabs(right_[i]) + std::fabs(left_[i] - left_[before]) +
           std::fabs(right_[i] - right_[before]);
  };
  std::size_t best = 0;
  float quietest = cost(0);
  const auto turnFrames = static_cast<std::size_t>(kLoopTurn * rate_);
  for (std::size_t i = 1; i < std::min(turnFrames, frames_); ++i) {
    const float level = cost(i);
    if (level < quietest) {
      quietest = level;
      best = i;
    }
  }
  const auto turn = static_cast<std::ptrdiff_t>(best);
  std::rotate(left_.begin(), left_.begin() + turn, left_.end());
  std::rotate(right_.begin(), right_.begin() + turn, right_.end());
}

void Synthesizer::fadeEnds() {
  left_.resize(frames_, 0.0f);
  right_.resize(frames_, 0.0f);
  const std::size_t in = std::min(static_cast<std::size_t>(kFadeIn * rate_) + 1, frames_);
  for (std::size_t i = 0; i < in; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(in);
    left_[i] *= g;
    right_[i] *= g;
  }
  const std::size_t out = std::min(static_cast<std::size_t>(kFadeOut * rate_) + 1, frames_);
  for (std::size_t i = 0; i < out; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(out);
    left_[frames_ - 1 - i] *= g;
    right_[frames_ - 1 - i] *= g;
  }
}

std::vector<int16_t> Synthesizer::toPcm() const {
  // The peak of the rendered frames sets the normalisation; the few per cent that the
  // interpolation below may overshoot it go through the soft clip like any other peak.
  float peak = 0;
  for (std::size_t i = 0; i < frames_; ++i) peak = std::max(peak, std::fabs(left_[i]));
  for (std::size_t i = 0; i < frames_; ++i) peak = std::max(peak, std::fabs(right_[i]));
  double scale = recipe_.gain;
  if (recipe_.normalize && peak > 0) scale *= *recipe_.normalize / peak;
  const auto gain = static_cast<float>(scale);

  // Up to the output rate by cubic (Catmull-Rom) interpolation at fixed fractions, with the
  // gain folded into the weights. The work goes in chunks small enough to stay in the cache:
  // each chunk of a channel is copied with the frames around it (a loop's own other end, a
  // single sound's edge frames), so that the inner loops have no edge cases and vectorise.
  const auto factor =
      std::max<std::size_t>(1, static_cast<std::size_t>(SoundRecipe::kSampleRate / recipe_.rate));
  std::array<std::array<float, 4>, 4> weights{};
  for (std::size_t f = 0; f < factor && f < weights.size(); ++f) {
    const double t = static_cast<double>(f) / static_cast<double>(factor);
    weights[f] = {static_cast<float>(0.5 * (-t + 2 * t * t - t * t * t) * scale),
                  static_cast<float>(0.5 * (2 - 5 * t * t + 3 * t * t * t) * scale),
                  static_cast<float>(0.5 * (t + 4 * t * t - 3 * t * t * t) * scale),
                  static_cast<float>(0.5 * (-t * t + t * t * t) * scale)};
  }
  const bool loop = recipe_.loop;
  const std::size_t n = frames_;
  auto at = [&](const std::vector<float>& x, std::size_t i, bool before) {
    if (before) return loop ? x[n - 1] : x[0];
    if (i >= n) return loop ? x[(i - n) % n] : x[n - 1];
    return x[i];
  };
  constexpr std::size_t kChunk = 2048;
  std::vector<int16_t> pcm(n * factor * SoundClip::kChannels);
  std::vector<float> window(kChunk + 3);
  std::array<std::vector<float>, SoundClip::kChannels> up;
  for (auto& channel : up) channel.resize(kChunk * factor);
  for (std::size_t c0 = 0; c0 < n; c0 += kChunk) {
    const std::size_t count = std::min(kChunk, n - c0);
    const std::size_t outCount = count * factor;
    float loudest = 0;
    for (int channel = 0; channel < SoundClip::kChannels; ++channel) {
      const std::vector<float>& x = channel == 0 ? left_ : right_;
      float* y = up[static_cast<std::size_t>(channel)].data();
      if (factor == 1) {
        for (std::size_t i = 0; i < count; ++i) y[i] = x[c0 + i] * gain;
      } else {
        window[0] = c0 == 0 ? at(x, 0, true) : x[c0 - 1];
        for (std::size_t i = 0; i < count + 2; ++i) window[i + 1] = at(x, c0 + i, false);
        for (std::size_t f = 0; f < factor; ++f) {
          const auto& w = weights[f];
          const float* p = window.data();
          for (std::size_t i = 0; i < count; ++i) {
            y[i * factor + f] = w[0] * p[i] + w[1] * p[i + 1] + w[2] * p[i + 2] + w[3] * p[i + 3];
          }
        }
      }
      for (std::size_t i = 0; i < outCount; ++i) loudest = std::max(loudest, std::fabs(y[i]));
    }
    int16_t* dst = pcm.data() + c0 * factor * SoundClip::kChannels;
    const float* l = up[0].data();
    const float* r = up[1].data();
    if (loudest <= kClipKnee) {
      // Nothing to bend: a plain conversion.
      for (std::size_t i = 0; i < outCount; ++i) {
        dst[2 * i] = ToPcm(l[i]);
        dst[2 * i + 1] = ToPcm(r[i]);
      }
    } else {
      auto convert = [](float v) { return ToPcm(std::fabs(v) > kClipKnee ? SoftClip(v) : v); };
      for (std::size_t i = 0; i < outCount; ++i) {
        dst[2 * i] = convert(l[i]);
        dst[2 * i + 1] = convert(r[i]);
      }
    }
  }
  return pcm;
}

SoundClip Synthesizer::finish() {
  while (!done()) renderSome(SIZE_MAX);
  if (recipe_.loop) {
    foldLoop();
  } else {
    fadeEnds();
  }
  SoundClip clip;
  clip.className = recipe_.name;
  clip.samples = toPcm();
  return clip;
}

SoundClip Synthesizer::Render(const SoundRecipe& recipe) {
  Synthesizer synth(recipe);
  return synth.finish();
}

}  // namespace rt
