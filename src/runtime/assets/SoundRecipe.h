#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// A sound asset as its recipe describes it (assets/sounds/RECIPES.md): voices mixed together and
// note tracks played by instruments. Parsing checks every key; the Synthesizer renders it.

// A value that may glide from one number to another over `time` seconds (a pitch sweep, a filter
// sweep). Without a `to` it stays at `from`.
struct SoundSweep {
  enum class Curve { Linear, Exp, Fast, Slow };
  double from = 0;
  double to = 0;
  Curve curve = Curve::Exp;
  double time = -1;  // seconds; below 0: the voice's held length

  [[nodiscard]] bool constant() const { return from == to; }
  // The value `t` seconds in, for a sweep that lasts `length` seconds.
  [[nodiscard]] double at(double t, double length) const;
};

// A sine wobble: vibrato (depth in semitones) or tremolo (depth 0..1 of the amplitude).
struct SoundLfo {
  double rate = 0;  // Hz
  double depth = 0;
  double delay = 0;  // seconds before it starts
  [[nodiscard]] bool active() const { return rate > 0 && depth != 0; }
};

// ADSR (times in seconds, sustain a level) or, when `points` is not empty, a breakpoint envelope
// of (time, level) pairs that also fixes the voice's length.
struct SoundEnvelope {
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;
  double release = 0.05;
  bool curved = false;  // decay and release fall fast, then slowly, like a struck thing
  std::vector<std::pair<double, double>> points;

  // Seconds from the voice's start until it is silent, for a voice held `gate` seconds.
  [[nodiscard]] double length(double gate) const;
  [[nodiscard]] double level(double t, double gate) const;
};

struct SoundFilter {
  enum class Type { Lowpass, Highpass, Bandpass };
  Type type = Type::Lowpass;
  SoundSweep cutoff;  // Hz
  double q = 0;       // 0: a gentle one-pole lowpass or highpass; above 0: resonant two-pole
};

struct SoundVoice {
  static constexpr std::size_t kMaxFilters = 4;
  enum class Wave { Sine, Triangle, Square, Saw, Noise };
  enum class Noise { White, Pink, Brown };
  Wave wave = Wave::Sine;
  double duty = 0.5;
  Noise noise = Noise::White;
  // Hz for a voice of its own; for an instrument voice, a ratio to the note's pitch.
  SoundSweep freq{440, 440};
  double detune = 0;  // cents
  SoundLfo vibrato;
  SoundLfo tremolo;
  SoundEnvelope envelope;
  std::vector<SoundFilter> filters;
  double start = 0;                // seconds
  std::optional<double> duration;  // held seconds; absent: the recipe's duration
  double pan = 0;                  // -1 left .. 1 right
  double gain = 1;
};

struct SoundNote {
  std::vector<int> pitches;  // MIDI note numbers, several for a chord; empty for a rest
  double beats = 1;
  double velocity = 1;
};

struct SoundTrack {
  std::vector<SoundVoice> instrument;  // one voice or several layered, pitched by the notes
  std::vector<SoundNote> notes;
  double gain = 1;
  double pan = 0;
  double gate = 0.9;  // the part of a note's length that it is held
  double start = 0;   // beats
  int transpose = 0;  // semitones
  int repeat = 1;

  [[nodiscard]] double lengthBeats() const;
};

struct SoundRecipe {
  static constexpr int kSampleRate = 44100;

  std::string name;
  std::vector<SoundVoice> voices;
  std::vector<SoundTrack> tracks;
  double tempo = 120;  // beats per minute
  // The rate voices are rendered at before the sound is brought to kSampleRate: music with no
  // bright parts sounds the same at half the rate and costs half as much to render.
  int rate = kSampleRate;
  bool loop = false;
  std::optional<double> normalize;  // the peak level after rendering
  double gain = 1;
  uint32_t seed = 0;               // of the noise; from the name unless the recipe gives one
  double length = 0;               // seconds: the loop's length, or where a single sound ends
  std::optional<double> duration;  // as the recipe gives it

  // Checks and reads one recipe; problems go to `errors` (each a sentence). A broken voice or
  // track is left out; null when nothing that sounds is left.
  [[nodiscard]] static std::optional<SoundRecipe> Parse(const std::string& name,
                                                        const nlohmann::json& recipe,
                                                        std::vector<std::string>& errors);
  // "A4" -> 69, "C#3" -> 49, "Bb2" -> 46; nullopt when it is not a note name.
  [[nodiscard]] static std::optional<int> NoteNumber(const std::string& name);
  [[nodiscard]] static double NoteHz(double midi);

  [[nodiscard]] double secondsPerBeat() const { return 60.0 / tempo; }
  // The held seconds of a voice of the recipe's own list.
  [[nodiscard]] double voiceGate(const SoundVoice& v) const;
  // Frames of the rendered sound.
  [[nodiscard]] std::size_t frameCount() const;
};

}  // namespace rt
