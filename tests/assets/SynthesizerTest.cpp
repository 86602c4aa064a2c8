#include "runtime/assets/Synthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numeric>

#include "assets/SoundChecks.h"

namespace rt {
namespace {

using nlohmann::json;

SoundRecipe Recipe(const char* text, const char* name = "Test_Sound") {
  std::vector<std::string> errors;
  auto r = SoundRecipe::Parse(name, json::parse(text), errors);
  EXPECT_TRUE(r) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(errors.empty()) << errors[0];
  return r ? *r : SoundRecipe{};
}

int Peak(const SoundClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Sign changes from below to above zero, per second.
double RisingCrossingsPerSecond(const std::vector<int>& x) {
  int crossings = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) ++crossings;
  }
  return crossings * 44100.0 / static_cast<double>(x.size());
}

constexpr const char* kBusy = R"({
  "normalize": 0.9,
  "voices": [
    { "wave": "noise", "noise": "pink", "duration": 0.3, "filters": [ { "type": "bandpass", "cutoff": 900 } ] },
    { "wave": "saw", "freq": { "from": 300, "to": 90, "curve": "fast" }, "duration": 0.3, "pan": 0.5,
      "vibrato": { "rate": 6, "depth": 1 }, "filters": [ { "type": "lowpass", "cutoff": 2000, "q": 3 } ] },
    { "wave": "square", "duty": 0.3, "freq": "E5", "start": 0.1, "duration": 0.1, "tremolo": { "rate": 20, "depth": 1 } },
    { "wave": "noise", "noise": "brown", "duration": 0.2, "filters": [ { "type": "highpass", "cutoff": 200 } ] }
  ]
})";

TEST(Synthesizer, TheSameRecipeGivesTheSameSamples) {
  const SoundRecipe recipe = Recipe(kBusy);
  const SoundClip a = Synthesizer::Render(recipe);
  const SoundClip b = Synthesizer::Render(recipe);
  ASSERT_FALSE(a.samples.empty());
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_EQ(a.className, "Test_Sound");
  // Rendering in many small steps changes nothing.
  Synthesizer stepped(recipe);
  int steps = 0;
  while (!stepped.renderSome(1)) ++steps;
  EXPECT_GE(steps, 3);
  EXPECT_EQ(stepped.finish().samples, a.samples);
  // The noise follows the recipe's seed, not any outside random source.
  SoundRecipe reseeded = recipe;
  reseeded.seed += 1;
  EXPECT_NE(Synthesizer::Render(reseeded).samples, a.samples);
}

TEST(Synthesizer, NormalisesToThePeakAndNeverClipsHard) {
  const SoundClip clip = Synthesizer::Render(Recipe(kBusy));
  EXPECT_NEAR(Peak(clip), 0.9 * 32767, 0.02 * 32767);
  // Too loud: the soft clip bends the peaks just below full scale instead of cutting them flat.
  const SoundClip loud = Synthesizer::Render(Recipe(
      R"({ "gain": 1.15, "voices": [ { "wave": "sine", "freq": 200, "duration": 0.1 } ] })"));
  EXPECT_LT(Peak(loud), 32767);
  EXPECT_GT(Peak(loud), 0.98 * 32767);
  const auto left = Channel(loud, 0);
  const auto atPeak = std::count(left.begin(), left.end(), Peak(loud));
  // A few frames round each of the 30 crests; a hard clip would hold about 36 frames on each.
  EXPECT_LE(atPeak, 150);
}

TEST(Synthesizer, OscillatorsPlayTheirPitch) {
  struct Case {
    const char* wave;
    const char* extra;
    double hz;
  };
  const Case table[] = {{"sine", "", 441},
                        {"triangle", "", 330},
                        {"saw", "", 220},
                        {"square", R"(, "duty": 0.3)", 275}};
  for (const Case& c : table) {
    for (const char* rate : {"44100", "22050"}) {
      const std::string text = std::string(R"({ "rate": )") + rate +
                               R"(, "voices": [ { "wave": ")" + c.wave + R"(", "freq": )" +
                               std::to_string(c.hz) + c.extra + R"(, "duration": 1 } ] })";
      const SoundClip clip = Synthesizer::Render(Recipe(text.c_str()));
      EXPECT_NEAR(static_cast<double>(clip.frameCount()), 1.05 * 44100, 2) << text;
      EXPECT_NEAR(RisingCrossingsPerSecond(Channel(clip, 0)), c.hz, c.hz * 0.02) << text;
    }
  }
}

TEST(Synthesizer, PanPlacesAVoiceBetweenTheSides) {
  const SoundClip clip = Synthesizer::Render(
      Recipe(R"({ "voices": [ { "freq": 300, "duration": 0.2, "pan": -1 } ] })"));
  const auto left = Channel(clip, 0), right = Channel(clip, 1);
  EXPECT_GT(*std::max_element(left.begin(), left.end()), 10000);
  EXPECT_EQ(*std::max_element(right.begin(), right.end()), 0);
}

TEST(Synthesizer, ASingleSoundStartsAndEndsAtSilence) {
  const SoundClip clip = Synthesizer::Render(Recipe(
      R"({ "duration": 0.2, "voices": [ { "wave": "noise", "envelope": { "attack": 0 } } ] })"));
  const auto left = Channel(clip, 0);
  EXPECT_EQ(left.front(), 0);
  EXPECT_EQ(left.back(), 0);
}

TEST(Synthesizer, ALoopJoinsItsStart) {
  // 173.3 Hz does not fit the loop a whole number of times, and the voice fades in at the
  // start: only the folded tail makes the join smooth.
  const SoundRecipe hum = Recipe(R"({ "loop": true, "duration": 0.5,
    "voices": [ { "wave": "sine", "freq": 173.3, "envelope": { "attack": 0.05, "release": 0.05 } },
                { "wave": "noise", "noise": "brown", "gain": 0.3, "envelope": { "attack": 0.05, "release": 0.05 } } ] })");
  const SoundClip clip = Synthesizer::Render(hum);
  EXPECT_EQ(clip.frameCount(), 22050u);
  ExpectSeamless(clip);

  const SoundRecipe slow = Recipe(R"({ "loop": true, "duration": 0.5, "rate": 11025,
    "voices": [ { "wave": "triangle", "freq": 97, "envelope": { "attack": 0.05, "release": 0.05 } } ] })");
  const SoundClip quarterRate = Synthesizer::Render(slow);
  EXPECT_EQ(quarterRate.frameCount(), 22052u);  // a whole number of frames at the render rate
  ExpectSeamless(quarterRate);
}

TEST(Synthesizer, AToneThatFitsTheLoopCrossesTheSeamAtFullLevel) {
  // 200 Hz wobbling twice a second fits a 1 s loop: the release past the end and the attack at
  // the start are the same wave, so their cross-fade keeps the level. Out of phase, they would
  // partly cancel there.
  const SoundClip clip = Synthesizer::Render(Recipe(R"({ "loop": true, "duration": 1,
    "voices": [ { "freq": 200, "vibrato": { "rate": 2, "depth": 1 },
                  "envelope": { "attack": 0.05, "release": 0.05 } } ] })"));
  const auto x = Channel(clip, 0);
  auto rms = [&](std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < from + 441; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / 441);
  };
  const double steady = rms(22050);
  for (std::size_t from = 0; from < 0.06 * 44100; from += 441) {
    EXPECT_GT(rms(from), 0.97 * steady) << "at " << from;
  }
}

TEST(Synthesizer, MusicThatRingsPastTheLoopComesBackAtItsStart) {
  // The only note starts half a beat before the end and rings for a second.
  const SoundRecipe music = Recipe(R"({ "loop": true, "tempo": 120, "beats": 4,
    "instruments": { "pluck": { "envelope": { "attack": 0.002, "decay": 1, "sustain": 0 } } },
    "tracks": [ { "instrument": "pluck", "notes": "r:3.5 A4:0.5" } ] })");
  const SoundClip clip = Synthesizer::Render(music);
  ASSERT_EQ(clip.frameCount(), 88200u);
  const auto left = Channel(clip, 0);
  auto level = [&](std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(left[i]));
    return peak;
  };
  EXPECT_GT(level(0, 4410), 3000);    // the tail, folded onto the first 0.1 s
  EXPECT_EQ(level(35280, 66150), 0);  // silence in the middle
  ExpectSeamless(clip);
}

}  // namespace
}  // namespace rt
