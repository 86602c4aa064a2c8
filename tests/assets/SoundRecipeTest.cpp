/*
 * Checks how JSON recipes turn into SoundRecipe values and how envelopes turn a time into a level,
 * without rendering any samples. Most tests are tables in which a row holds an input and its
 * expected result, and a failure prints the input. The local Parse fixes the sound's name and
 * hands back two things that are judged separately: the recipe, which may be absent, and the list
 * of errors, which may hold entries even when the recipe is usable.
 */
#include "runtime/assets/SoundRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace rt {
namespace {

using nlohmann::json;

TEST(SoundRecipeNotes, NoteNamesGiveMidiNumbers) {
  struct Case {
    const char* name;
    std::optional<int> midi;
  };
  // A number is 12 * (octave + 1) plus the semitones above C: C#3 gives 12 * 4 + 1 = 49 and Bb2
  // gives 12 * 3 + 10 = 46. The range ends at C-1 = 0 and G9 = 127, so G#9, which would be 128,
  // gives no number, just like a malformed name.
  const Case table[] = {
      {"A4", 69},
      {"C4", 60},
      {"C#3", 49},
      {"Bb2", 46},
      {"c5", 72},
      {"C-1", 0},
      {"G9", 127},
      {"H4", std::nullopt},
      {"A", std::nullopt},
      {"A#", std::nullopt},
      {"G#9", std::nullopt},
      {"4A", std::nullopt},
      {"A4x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : table) {
    EXPECT_EQ(SoundRecipe::NoteNumber(c.name), c.midi) << c.name;
  }
  EXPECT_DOUBLE_EQ(SoundRecipe::NoteHz(69), 440);
  // Middle C lies nine semitones below A4: 440 * 2^(-9/12) is about 261.626.
  EXPECT_NEAR(SoundRecipe::NoteHz(60), 261.626, 0.001);
}

std::optional<SoundRecipe> Parse(const json& j, std::vector<std::string>& errors) {
  return SoundRecipe::Parse("Test_Sound", j, errors);
}

TEST(SoundRecipeParse, ReadsVoicesWithTheirParts) {
  std::vector<std::string> errors;
  auto r = Parse(json::parse(R"({
    "normalize": 0.8, "gain": 0.5, "seed": 7,
    "voices": [ { "wave": "square", "duty": 0.25, "freq": { "from": "A4", "to": 220, "curve": "linear" },
                  "vibrato": { "rate": 5, "depth": 0.5 }, "tremolo": { "rate": 8, "depth": 0.3 },
                  "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.2, "curve": "exp" },
                  "filters": [ { "type": "bandpass", "cutoff": 1000 }, { "type": "highpass", "cutoff": 50, "q": 2 } ],
                  "start": 0.1, "duration": 0.3, "pan": -0.5, "gain": 0.9 } ]
  })"),
                 errors);
  ASSERT_TRUE(r) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(r->voices.size(), 1u);
  const SoundVoice& v = r->voices[0];
  EXPECT_EQ(v.wave, SoundVoice::Wave::Square);
  EXPECT_DOUBLE_EQ(v.duty, 0.25);
  // The sweep starts from a note name and ends on a plain number; both are stored in Hz, so "A4"
  // has become 440.
  EXPECT_DOUBLE_EQ(v.freq.from, 440);
  EXPECT_DOUBLE_EQ(v.freq.to, 220);
  EXPECT_EQ(v.freq.curve, SoundSweep::Curve::Linear);
  EXPECT_DOUBLE_EQ(v.vibrato.depth, 0.5);
  EXPECT_DOUBLE_EQ(v.tremolo.rate, 8);
  EXPECT_TRUE(v.envelope.curved);
  ASSERT_EQ(v.filters.size(), 2u);
  EXPECT_DOUBLE_EQ(v.filters[0].q, 1);  // a band always resonates
  EXPECT_DOUBLE_EQ(v.filters[1].q, 2);
  EXPECT_EQ(r->seed, 7u);
  EXPECT_DOUBLE_EQ(*r->normalize, 0.8);
  // It ends when the voice has let go and its release is over.
  EXPECT_NEAR(r->length, 0.1 + 0.3 + 0.2, 1e-12);
}

TEST(SoundRecipeParse, LengthsFollowTheRecipe) {
  struct Case {
    const char* recipe;
    double seconds;
  };
  // In the first row the second voice decides: start 0.5, duration 0.1 and the 0.05 s release used
  // when none is given make 0.65, while the first voice is silent at 0.3. In the tempo rows, 8
  // beats at 120 last 4 s, and a start of 1 plus two passes of three beats at 60 makes 7 s. A rest
  // at the end of a pass counts towards its length.
  const Case table[] = {
      // A single sound lasts until its last voice is silent.
      {R"({ "voices": [ { "duration": 0.2, "envelope": { "release": 0.1 } }, { "start": 0.5, "duration": 0.1 } ] })",
       0.65},
      // Struck voices (no sustain) end when they have decayed.
      {R"({ "voices": [ { "duration": 2, "envelope": { "attack": 0.01, "decay": 0.3, "sustain": 0 } } ] })",
       0.31},
      {R"({ "voices": [ { "envelope": [ [0, 0], [0.1, 1], [0.4, 0] ] } ] })", 0.4},
      // A loop ends where its voices let go; what rings on folds onto the start.
      {R"({ "loop": true, "voices": [ { "duration": 1.5, "envelope": { "release": 0.3 } } ] })",
       1.5},
      {R"({ "duration": 0.7, "voices": [ { } ] })", 0.7},
      // Music: beats at the tempo, or the longest track.
      {R"({ "loop": true, "tempo": 120, "beats": 8, "tracks": [ { "instrument": {}, "notes": "C4:1" } ] })",
       4},
      {R"({ "loop": true, "tempo": 60, "tracks": [ { "instrument": {}, "notes": "C4:1 r:2", "repeat": 2, "start": 1 } ] })",
       7},
  };
  for (const Case& c : table) {
    std::vector<std::string> errors;
    auto r = Parse(json::parse(c.recipe), errors);
    ASSERT_TRUE(r) << c.recipe << ": " << (errors.empty() ? "" : errors[0]);
    EXPECT_NEAR(r->length, c.seconds, 1e-9) << c.recipe;
    // None of these recipes sets a rate, so frames are counted at 44100 per second and rounded:
    // 0.31 s gives 13671.
    EXPECT_EQ(r->frameCount(), static_cast<std::size_t>(std::llround(c.seconds * 44100)));
  }
}

TEST(SoundRecipeParse, ReadsNotesInBothForms) {
  std::vector<std::string> errors;
  // In the string form, spaces separate the notes, colons separate pitch, beats and an optional
  // velocity, and plus signs join the pitches of a chord. The list form takes arrays or objects,
  // and numbers work as pitches in both.
  auto r = Parse(json::parse(R"({
    "instruments": { "pluck": [ { "wave": "sine" }, { "wave": "sine", "ratio": 2, "gain": 0.3 } ] },
    "tracks": [
      { "instrument": "pluck", "notes": "C4:1 r:0.5 C4+E4+G4:2:0.5 60:1", "transpose": 12, "gate": 0.5 },
      { "instrument": "pluck", "notes": [ ["A3", 1], ["rest", 1], { "pitch": 57, "beats": 0.5, "velocity": 0.2 } ] }
    ]
  })"),
                 errors);
  ASSERT_TRUE(r) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(r->tracks.size(), 2u);
  const SoundTrack& a = r->tracks[0];
  EXPECT_EQ(a.instrument.size(), 2u);
  // The voice's "ratio" is kept in freq.from, so this 2 is not a frequency in Hz.
  EXPECT_DOUBLE_EQ(a.instrument[1].freq.from, 2);
  ASSERT_EQ(a.notes.size(), 4u);
  EXPECT_EQ(a.notes[0].pitches, std::vector<int>{60});
  // A rest is a note without pitches; it keeps its beats, so the notes after it stay in time.
  EXPECT_TRUE(a.notes[1].pitches.empty());
  EXPECT_DOUBLE_EQ(a.notes[1].beats, 0.5);
  EXPECT_EQ(a.notes[2].pitches, (std::vector<int>{60, 64, 67}));
  EXPECT_DOUBLE_EQ(a.notes[2].velocity, 0.5);
  EXPECT_EQ(a.notes[3].pitches, std::vector<int>{60});
  // Transposing is not applied while parsing: the first note above is still 60, and the 12 is
  // stored beside it.
  EXPECT_EQ(a.transpose, 12);
  const SoundTrack& b = r->tracks[1];
  ASSERT_EQ(b.notes.size(), 3u);
  EXPECT_EQ(b.notes[0].pitches, std::vector<int>{57});
  EXPECT_TRUE(b.notes[1].pitches.empty());
  EXPECT_DOUBLE_EQ(b.notes[2].velocity, 0.2);
  // The rest counts too: 1 + 1 + 0.5.
  EXPECT_DOUBLE_EQ(b.lengthBeats(), 2.5);
}

TEST(SoundRecipeParse, ProblemsSayWhatAndWhere) {
  struct Case {
    const char* recipe;
    const char* words;
    bool usable;  // whether something that sounds is left
  };
  // Only the two rows whose sole problem is an unknown key leave a usable recipe. The others have
  // a bad or missing value, and with at most one voice or track in each recipe nothing is left to
  // sound. The last row is about a sum: start 500 and duration 200 are to be reported as too long
  // a sound, not as a value out of its range.
  const Case table[] = {
      {R"([1, 2])", "a recipe must be an object", false},
      {R"({ "voices": [ { "wave": "sqaure", "duration": 1 } ] })", "voice 1: 'wave' must be one of",
       false},
      {R"({ "voices": [ { "duration": 1, "freq": "Q4" } ] })", "'freq' must be Hz or a note name",
       false},
      {R"({ "voices": [ { "duration": 1, "gain": "loud" } ] })", "'gain' must be a number", false},
      {R"({ "voices": [ { "duration": 1, "pan": 3 } ] })", "'pan' must be within -1..1", false},
      {R"({ "voices": [ { "wave": "sine" } ] })", "needs a 'duration'", false},
      {R"({ "voices": [ { "duration": 1, "filters": [ { "type": "notch", "cutoff": 100 } ] } ] })",
       "filter 1: 'type' must be one of", false},
      {R"({ "voices": [ { "duration": 1, "envelope": [ [0, 0], [0.5, 1], [0.2, 0] ] } ] })",
       "points must go forward in time", false},
      {R"({ "voices": [ { "duration": 1, "volume": 2 } ] })", "voice 1: unknown key 'volume'",
       true},
      {R"({ "tracks": [ { "instrument": "organ", "notes": "C4:1" } ] })",
       "track 1: no instrument 'organ'", false},
      {R"({ "tracks": [ { "instrument": {}, "notes": "C4:x" } ] })",
       "track 1: note 1: \"C4:x\" is not pitch:beats", false},
      {R"({ "tracks": [ { "instrument": {}, "notes": "Z9:1" } ] })", "\"Z9\" is not a note name",
       false},
      {R"({ "tracks": [ { "instrument": { "freq": 100 }, "notes": "C4:1" } ] })",
       "track 1: instrument: unknown key 'freq'", true},
      {R"({ "duration": 1, "beats": 2, "voices": [ {} ] })", "not both", false},
      {R"({ "rate": 32000, "duration": 1, "voices": [ {} ] })",
       "'rate' must be 44100, 22050 or 11025", false},
      {R"({ "voices": [ { "duration": 1, "start": 700 } ] })", "'start' must be within", false},
      {R"({ "duration": 1, "voices": [ { "duration": 700 } ] })", "'duration' must be within",
       false},
      {R"({ "voices": [ { "start": 500, "duration": 200 } ] })", "the sound would last", false},
  };
  for (const Case& c : table) {
    std::vector<std::string> errors;
    auto r = Parse(json::parse(c.recipe), errors);
    EXPECT_EQ(r.has_value(), c.usable) << c.recipe;
    // The expected words may be in any of the errors, so further messages do not fail a row; the
    // failure text shows just the first.
    const bool said = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(c.words) != std::string::npos;
    });
    EXPECT_TRUE(said) << c.recipe << " should say " << c.words
                      << "; said: " << (errors.empty() ? "nothing" : errors[0]);
  }
}

TEST(SoundRecipeEnvelope, AdsrAndPointsGiveTheirLevels) {
  SoundEnvelope adsr;
  adsr.attack = 0.1;
  adsr.decay = 0.2;
  adsr.sustain = 0.5;
  adsr.release = 0.4;
  SoundEnvelope points;
  points.points = {{0, 0}, {0.1, 1}, {0.3, 0.5}, {0.5, 0}};
  struct Case {
    const SoundEnvelope* env;
    double t, gate, level;
  };
  // Columns are time, the moment of letting go, and level. At 0.2 the decay is halfway from 1 to
  // 0.5, hence 0.75; at 1.2 the release has run 0.2 of its 0.4 s, hence 0.25. With a gate of 0.05
  // the voice is let go in mid-attack, and the release falls from the 0.5 reached there, not from
  // the sustain level. The point rows are interpolated between neighbours and stay at 0 after the
  // last point.
  const Case table[] = {
      {&adsr, 0, 1, 0},        {&adsr, 0.05, 1, 0.5},    {&adsr, 0.1, 1, 1},
      {&adsr, 0.2, 1, 0.75},   {&adsr, 0.5, 1, 0.5},     {&adsr, 1.2, 1, 0.25},
      {&adsr, 1.4, 1, 0},      {&adsr, 0.05, 0.05, 0.5}, {&adsr, 0.25, 0.05, 0.25},
      {&points, 0.05, 9, 0.5}, {&points, 0.2, 9, 0.75},  {&points, 0.6, 9, 0},
  };
  for (const Case& c : table) {
    EXPECT_NEAR(c.env->level(c.t, c.gate), c.level, 1e-9) << "t " << c.t << " gate " << c.gate;
  }
  // The release is added to the gate, 1 + 0.4, while an envelope made of points ends at its last
  // point, here 0.5, even with a longer gate.
  EXPECT_DOUBLE_EQ(adsr.length(1), 1.4);
  EXPECT_DOUBLE_EQ(points.length(1), 0.5);
}

}  // namespace
}  // namespace rt
