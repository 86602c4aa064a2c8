/*
 * Reads a JSON sound recipe into voices and tracks, works out how long it lasts, and evaluates
 * sweeps and envelopes over time. SoundRecipe::Parse drives a RecipeReader, whose methods append
 * to one error list and return false or an empty optional on failure. Recipe-wide settings come
 * first because voice gates and beat lengths depend on them, then voices, then instruments, then
 * the tracks that refer to instruments by name. A broken voice or track is dropped and the rest
 * kept. The length comes last, from whatever survived.
 */
#include "runtime/assets/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/assets/JsonKeys.h"

namespace rt {
namespace {

using nlohmann::json;

// The longest sound a recipe may make, and so the longest voice.
constexpr double kMaxSeconds = 600;

// Reads the keys of one recipe, recording each problem with where it was found.
class RecipeReader {
 public:
  explicit RecipeReader(std::vector<std::string>& errors) : errors_(errors) {}

  // The false result lets readers end with one return statement. An empty where means the recipe
  // itself.
  bool fail(const std::string& where, const std::string& message) {
    errors_.push_back(where.empty() ? message : where + ": " + message);
    return false;
  }

  void unknownKeys(const std::string& where, const json& o,
                   std::initializer_list<const char*> allowed) {
    for (const std::string& key : UnknownKeys(o, allowed))
      fail(where, "unknown key " + Quoted(key));
  }

  // Absent keys leave `out` alone; a present key of the wrong type or out of [lo, hi] fails.
  bool number(const std::string& where, const json& o, const char* key, double& out,
              double lo = -1e12, double hi = 1e12) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) {
      return fail(where, Quoted(key) + " must be a number, not " + it->type_name());
    }
    const double v = it->get<double>();
    // Tested before out is written, so a refused value leaves the default in place.
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream s;
      s << Quoted(key) << " must be within " << lo << ".." << hi << ", not " << it->dump();
      return fail(where, s.str());
    }
    out = v;
    return true;
  }

  // Starts from the current value, so an absent key goes through the checks below and comes out
  // unchanged. The limits passed in also keep the cast within int.
  bool integer(const std::string& where, const json& o, const char* key, int& out, int lo, int hi) {
    double v = out;
    if (!number(where, o, key, v, lo, hi)) return false;
    if (v != std::floor(v)) return fail(where, Quoted(key) + " must be a whole number");
    out = static_cast<int>(v);
    return true;
  }

  bool boolean(const std::string& where, const json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_boolean()) return fail(where, Quoted(key) + " must be true or false");
    out = it->get<bool>();
    return true;
  }

  // Maps a string to the value paired with it. The accepted names are gathered while searching, so
  // a failure can list them; a value that isn't a string matches none and gets the same message.
  template <typename E>
  bool choice(const std::string& where, const json& o, const char* key, E& out,
              std::initializer_list<std::pair<const char*, E>> options) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    std::string names;
    for (const auto& [name, value] : options) {
      if (it->is_string() && it->get<std::string>() == name) {
        out = value;
        return true;
      }
      names += std::string(names.empty() ? "" : ", ") + "\"" + name + "\"";
    }
    return fail(where, Quoted(key) + " must be one of " + names + ", not " + it->dump());
  }

  // A frequency: Hz, or a note name.
  bool frequency(const std::string& where, const char* key, const json& v, double& out) {
    if (v.is_number()) {
      out = v.get<double>();
      // Both ends are excluded. Zero has to be, because sweeps divide by their starting frequency.
      if (std::isfinite(out) && out > 0 && out < 22050) return true;
      return fail(where, Quoted(key) + " must be within 0..22050 Hz, not " + v.dump());
    }
    if (v.is_string()) {
      if (auto n = SoundRecipe::NoteNumber(v.get<std::string>())) {
        // A note name is stored as its frequency, so "A4" and 440 mean the same from here on.
        out = SoundRecipe::NoteHz(*n);
        return true;
      }
    }
    return fail(where, Quoted(key) + " must be Hz or a note name such as \"A4\", not " + v.dump());
  }

  // A number, or {"from", "to", "curve", "time"}; `hz` also takes note names.
  bool sweep(const std::string& where, const json& o, const char* key, SoundSweep& out, bool hz) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    // Checks one end of the sweep. Both forms need a value above 0, because SoundSweep::at raises
    // the ratio to/from to a power.
    auto value = [&](const char* k, const json& v, double& d) {
      if (hz) return frequency(where, k, v, d);
      if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0) {
        d = v.get<double>();
        return true;
      }
      return fail(where, Quoted(k) + " must be a number above 0, not " + v.dump());
    };
    if (!it->is_object()) {
      if (!value(key, *it, out.from)) return false;
      // A plain number is a sweep that goes nowhere: both ends are equal.
      out.to = out.from;
      return true;
    }
    const std::string w = where + ": " + key;
    unknownKeys(w, *it, {"from", "to", "curve", "time"});
    if (!it->contains("from")) return fail(w, "'from' is missing");
    if (!value("from", (*it)["from"], out.from)) return false;
    // Set before "to" is read, so a sweep that gives just "from" stays constant instead of heading
    // for a default.
    out.to = out.from;
    if (it->contains("to") && !value("to", (*it)["to"], out.to)) return false;
    return choice(w, *it, "curve", out.curve,
                  {{"linear", SoundSweep::Curve::Linear},
                   {"exp", SoundSweep::Curve::Exp},
                   {"fast", SoundSweep::Curve::Fast},
                   {"slow", SoundSweep::Curve::Slow}}) &&
           number(w, *it, "time", out.time, 0, kMaxSeconds);
  }

  // The depth may be negative, down to -maxDepth. The caller picks the limit: 24 for vibrato and 1
  // for tremolo.
  bool lfo(const std::string& where, const json& o, const char* key, SoundLfo& out,
           double maxDepth) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    const std::string w = where + ": " + key;
    if (!it->is_object()) return fail(where, Quoted(key) + " must be {\"rate\", \"depth\"}");
    unknownKeys(w, *it, {"rate", "depth", "delay"});
    return number(w, *it, "rate", out.rate, 0, 2000) &&
           number(w, *it, "depth", out.depth, -maxDepth, maxDepth) &&
           number(w, *it, "delay", out.delay, 0, kMaxSeconds);
  }

  // Accepts either a list of points or named stages. A non-empty point list takes precedence
  // later, in length and level.
  bool envelope(const std::string& where, const json& o, SoundEnvelope& out) {
    auto it = o.find("envelope");
    if (it == o.end()) return true;
    const std::string w = where + ": envelope";
    if (it->is_array()) {
      // Below any legal time, so the first point may be at 0.
      double last = -1;
      for (const json& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
          return fail(w, "each point must be [seconds, level], not " + p.dump());
        }
        const double t = p[0].get<double>(), level = p[1].get<double>();
        // Equal times are allowed and make a jump in level. The negated comparisons also refuse
        // NaN, which would slip through a plain "t < 0".
        if (!(t >= 0) || t < last || !(level >= 0) || level > 4) {
          return fail(w, "points must go forward in time with levels 0..4, not " + p.dump());
        }
        last = t;
        out.points.emplace_back(t, level);
      }
      if (out.points.size() < 2) return fail(w, "needs at least two points");
      return true;
    }
    if (!it->is_object()) return fail(w, "must be {attack, decay, sustain, release} or points");
    unknownKeys(w, *it, {"attack", "decay", "sustain", "release", "curve"});
    // The choice reader needs something to write to, so the curve is read as 0 or 1 and turned
    // into the flag. An absent curve gives linear.
    int curve = 0;
    const bool ok = number(w, *it, "attack", out.attack, 0, 60) &&
                    number(w, *it, "decay", out.decay, 0, 60) &&
                    number(w, *it, "sustain", out.sustain, 0, 4) &&
                    number(w, *it, "release", out.release, 0, 60) &&
                    choice(w, *it, "curve", curve, {{"linear", 0}, {"exp", 1}});
    out.curved = curve == 1;
    return ok;
  }

  bool filters(const std::string& where, const json& o, std::vector<SoundFilter>& out) {
    // Pointers into the recipe's JSON avoid copying. They hold because o isn't modified during the
    // call.
    std::vector<const json*> list;
    if (auto f = o.find("filter"); f != o.end()) list.push_back(&*f);
    if (auto fs = o.find("filters"); fs != o.end()) {
      if (!fs->is_array()) return fail(where, "'filters' must be an array");
      for (const json& f : *fs) list.push_back(&f);
    }
    // Counts the single "filter" and the "filters" array together, and the single one comes first
    // in the chain.
    if (list.size() > SoundVoice::kMaxFilters) {
      return fail(where, "at most " + std::to_string(SoundVoice::kMaxFilters) + " filters");
    }
    int index = 0;
    for (const json* f : list) {
      const std::string w = where + ": filter " + std::to_string(++index);
      if (!f->is_object()) return fail(w, "must be {\"type\", \"cutoff\"}");
      unknownKeys(w, *f, {"type", "cutoff", "q"});
      SoundFilter filter;
      if (!f->contains("type") || !f->contains("cutoff")) {
        return fail(w, "needs 'type' and 'cutoff'");
      }
      if (!choice(w, *f, "type", filter.type,
                  {{"lowpass", SoundFilter::Type::Lowpass},
                   {"highpass", SoundFilter::Type::Highpass},
                   {"bandpass", SoundFilter::Type::Bandpass}}) ||
          !sweep(w, *f, "cutoff", filter.cutoff, true) || !number(w, *f, "q", filter.q, 0, 50)) {
        return false;
      }
      // A bandpass is not left with a q of 0, whether the recipe said 0 or the default was 0.
      if (filter.type == SoundFilter::Type::Bandpass && filter.q == 0) filter.q = 1;
      out.push_back(filter);
    }
    return true;
  }

  // `instrument`: the voice is pitched by notes, so its "freq" is a ratio to the note.
  std::optional<SoundVoice> voice(const std::string& where, const json& o, bool instrument) {
    if (!o.is_object()) {
      fail(where, std::string("a voice must be an object, not ") + o.type_name());
      return std::nullopt;
    }
    // The same setting is called "ratio" in an instrument and "freq" in a voice, so using the
    // wrong one is reported as unknown.
    unknownKeys(where, o,
                {"wave", "duty", "noise", instrument ? "ratio" : "freq", "detune", "vibrato",
                 "tremolo", "envelope", "filter", "filters", "start", "duration", "pan", "gain"});
    SoundVoice v;
    // Without a "ratio" the voice then sounds at the note's own pitch.
    if (instrument) v.freq = {1, 1};
    // Read into a local because the voice's duration is optional: it is set below if the key was
    // given, so that voiceGate can tell "absent" from 0.
    double duration = 0;
    const bool ok =
        choice(where, o, "wave", v.wave,
               {{"sine", SoundVoice::Wave::Sine},
                {"triangle", SoundVoice::Wave::Triangle},
                {"square", SoundVoice::Wave::Square},
                {"saw", SoundVoice::Wave::Saw},
                {"noise", SoundVoice::Wave::Noise}}) &&
        number(where, o, "duty", v.duty, 0.01, 0.99) &&
        choice(where, o, "noise", v.noise,
               {{"white", SoundVoice::Noise::White},
                {"pink", SoundVoice::Noise::Pink},
                {"brown", SoundVoice::Noise::Brown}}) &&
        sweep(where, o, instrument ? "ratio" : "freq", v.freq, !instrument) &&
        number(where, o, "detune", v.detune, -2400, 2400) &&
        lfo(where, o, "vibrato", v.vibrato, 24) && lfo(where, o, "tremolo", v.tremolo, 1) &&
        envelope(where, o, v.envelope) && filters(where, o, v.filters) &&
        number(where, o, "start", v.start, 0, kMaxSeconds) &&
        number(where, o, "duration", duration, 0, kMaxSeconds) &&
        number(where, o, "pan", v.pan, -1, 1) && number(where, o, "gain", v.gain, 0, 16);
    if (!ok) return std::nullopt;
    if (o.contains("duration")) v.duration = duration;
    return v;
  }

  // An instrument: one voice, or several layered.
  std::optional<std::vector<SoundVoice>> instrument(const std::string& where, const json& o) {
    std::vector<SoundVoice> layers;
    if (o.is_array()) {
      int index = 0;
      for (const json& l : o) {
        auto v = voice(where + " layer " + std::to_string(++index), l, true);
        // One broken layer rejects the whole instrument, so it doesn't play with part of its sound
        // missing.
        if (!v) return std::nullopt;
        layers.push_back(std::move(*v));
      }
    } else if (auto v = voice(where, o, true)) {
      layers.push_back(std::move(*v));
    }
    if (layers.empty()) return std::nullopt;
    return layers;
  }

  // Appends zero or more MIDI numbers. Null, "r", "-" and "rest" add none and still succeed, so a
  // note without pitches is a rest that takes up its beats.
  bool pitches(const std::string& where, const json& p, std::vector<int>& out) {
    if (p.is_number()) {
      const double n = p.get<double>();
      if (n != std::floor(n) || n < 0 || n > 127) {
        return fail(where, "a MIDI note must be a whole number 0..127, not " + p.dump());
      }
      out.push_back(static_cast<int>(n));
      return true;
    }
    if (p.is_null()) return true;
    if (!p.is_string()) return fail(where, "a pitch must be a note name or number");
    const std::string s = p.get<std::string>();
    if (s == "r" || s == "-" || s == "rest") return true;
    std::stringstream parts(s);
    std::string one;
    // '+' joins a chord: "C4+E4+G4" adds 60, 64 and 67.
    while (std::getline(parts, one, '+')) {
      // Plain digits are MIDI numbers, needed because the short form delivers every pitch as text.
      // The limit of three digits keeps stoi from overflowing; "200" fails the 127 test, then
      // fails as a note name too.
      const bool number =
          !one.empty() && one.size() <= 3 && std::all_of(one.begin(), one.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
          });
      if (number && std::stoi(one) <= 127) {
        out.push_back(std::stoi(one));
      } else if (auto n = SoundRecipe::NoteNumber(one)) {
        out.push_back(*n);
      } else {
        return fail(where, "\"" + one + "\" is not a note name (such as \"C4\", \"A#3\")");
      }
    }
    return true;
  }

  bool notes(const std::string& where, const json& o, std::vector<SoundNote>& out) {
    auto it = o.find("notes");
    if (it == o.end()) return fail(where, "'notes' is missing");
    // The short form: "C4:1 D4:0.5:0.8 r:1 C4+E4+G4:2" (pitch:beats[:velocity]).
    if (it->is_string()) {
      std::stringstream words(it->get<std::string>());
      std::string word;
      int index = 0;
      while (words >> word) {
        ++index;
        const std::string w = where + ": note " + std::to_string(index);
        // A word of the short form is rebuilt as the array noteFrom takes, so both forms share one
        // set of checks. "C4+E4:0.5:0.8" becomes ["C4+E4", 0.5, 0.8].
        json note = json::array();
        std::stringstream fields(word);
        std::string field;
        while (std::getline(fields, field, ':')) note.push_back(field);
        // Starts at 1 because field 0 is the pitch and stays text. strtod has to consume the whole
        // field, so "1x" is refused.
        for (std::size_t i = 1; i < note.size(); ++i) {
          char* end = nullptr;
          const std::string text = note[i].get<std::string>();
          const double v = std::strtod(text.c_str(), &end);
          if (end == text.c_str() || *end != '\0')
            return fail(w, "\"" + word + "\" is not pitch:beats");
          note[i] = v;
        }
        // A pitch alone has no length. Words with more than three fields are refused by noteFrom.
        if (note.size() < 2) return fail(w, "\"" + word + "\" is not pitch:beats");
        if (!noteFrom(w, note, out)) return false;
      }
      return true;
    }
    if (!it->is_array()) return fail(where, "'notes' must be an array or a string");
    int index = 0;
    for (const json& n : *it) {
      if (!noteFrom(where + ": note " + std::to_string(++index), n, out)) return false;
    }
    return true;
  }

  // [pitch, beats, velocity?] or {"pitch", "beats", "velocity"}.
  bool noteFrom(const std::string& where, const json& n, std::vector<SoundNote>& out) {
    SoundNote note;
    json pitch, beats, velocity = 1.0;
    if (n.is_array() && (n.size() == 2 || n.size() == 3)) {
      pitch = n[0];
      beats = n[1];
      if (n.size() == 3) velocity = n[2];
    } else if (n.is_object()) {
      unknownKeys(where, n, {"pitch", "beats", "velocity"});
      // A missing pitch becomes null, which pitches takes as a rest. A missing beats becomes null
      // as well, but fails the number test below.
      pitch = n.value("pitch", json());
      beats = n.value("beats", json());
      velocity = n.value("velocity", json(1.0));
    } else {
      return fail(where, "a note must be [pitch, beats, velocity] or {pitch, beats, velocity}");
    }
    if (!pitches(where, pitch, note.pitches)) return false;
    // Beats must be above 0, so that a note moves the track forward. Written as a negated
    // comparison, the test catches NaN too.
    if (!beats.is_number() || !(beats.get<double>() > 0) || beats.get<double>() > 1000) {
      return fail(where, "beats must be a number above 0, not " + beats.dump());
    }
    if (!velocity.is_number() || !(velocity.get<double>() >= 0) || velocity.get<double>() > 4) {
      return fail(where, "velocity must be a number 0..4, not " + velocity.dump());
    }
    note.beats = beats.get<double>();
    note.velocity = velocity.get<double>();
    out.push_back(std::move(note));
    return true;
  }

 private:
  std::vector<std::string>& errors_;
};

// Hashes the name into the seed of a recipe that gives none, so the same name gets the same seed
// on each load. The multiplication wraps, which is well defined for uint32_t.
uint32_t NameSeed(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Bends progress u, from 0 to 1, and keeps both ends fixed. Halfway, Fast has covered 0.75 and
// Slow 0.25; Exp goes through the default and stays at 0.5.
double Ease(double u, SoundSweep::Curve curve) {
  switch (curve) {
    case SoundSweep::Curve::Fast:
      return 1 - (1 - u) * (1 - u);
    case SoundSweep::Curve::Slow:
      return u * u;
    default:
      return u;
  }
}

}  // namespace

// Gives the value t seconds into a sound of the given length. A negative time means the sweep
// takes the whole length.
double SoundSweep::at(double t, double length) const {
  if (constant()) return from;
  const double span = time >= 0 ? time : length;
  // A span of zero counts as finished, which avoids dividing by it. The clamp holds the end value
  // once the sweep is over.
  const double u = span <= 0 ? 1.0 : std::clamp(t / span, 0.0, 1.0);
  // Halfway from 100 to 400, Linear gives 250 and Exp gives 100 * 4^0.5 = 200, one of the two
  // octaves.
  if (curve == Curve::Linear) return from + (to - from) * u;
  // Exp, Fast and Slow move evenly in pitch (a ratio per second), shaped in time.
  return from * std::pow(to / from, Ease(u, curve));
}

// The time until silence for a note held for gate seconds. With attack 0.01, decay 0.2 and sustain
// 0, a gate of 1 gives 0.21; a gate of 0.1 ends before the decay does and gives 0.1 plus the
// release. Points ignore the gate.
double SoundEnvelope::length(double gate) const {
  if (!points.empty()) return points.back().first;
  // A struck sound (no sustain) is silent once it has decayed, however long it is held.
  if (sustain == 0 && gate >= attack + decay) return attack + decay;
  return gate + release;
}

double SoundEnvelope::level(double t, double gate) const {
  if (t < 0) return 0;
  if (!points.empty()) {
    if (t >= points.back().first) return points.back().second;
    // Finds the first point after t and blends from the one before. For points at 0, 1, 1 and 2
    // seconds, t = 1 skips the two at 1 and starts from the second of them, so the level jumps
    // there.
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto& [t1, l1] = points[i];
      if (t < t1) {
        const auto& [t0, l0] = points[i - 1];
        return t1 > t0 ? l0 + (l1 - l0) * (t - t0) / (t1 - t0) : l1;
      }
    }
    return points.back().second;
  }
  // The level while the note is held. Zero attack or decay is skipped by its comparison, so
  // neither division can be by zero. The curved fall is quick at first: halfway it has covered 1 -
  // 0.5^3 = 0.875 of the way to sustain.
  auto held = [&](double s) {
    if (s < attack) return s / attack;
    if (s < attack + decay) {
      const double u = (s - attack) / decay;
      const double fall = curved ? 1 - (1 - u) * (1 - u) * (1 - u) : u;
      return 1 - (1 - sustain) * fall;
    }
    return sustain;
  };
  if (t < gate) return held(t);
  // Returns before the division below; without a release the sound stops dead at the gate.
  if (release <= 0) return 0;
  const double u = (t - gate) / release;
  if (u >= 1) return 0;
  const double rest = curved ? (1 - u) * (1 - u) * (1 - u) : 1 - u;
  // Starts from the level reached at the gate, not from sustain, so a note let go during its
  // attack fades from there without a jump.
  return held(gate) * rest;
}

// Counts rests as well, and the start offset once: a start of 2 and 3 beats of notes repeated
// twice make 8.
double SoundTrack::lengthBeats() const {
  double beats = 0;
  for (const SoundNote& n : notes) beats += n.beats;
  return start + beats * repeat;
}

// Returns the MIDI number for a letter, an optional '#' or 'b', and an octave, with C4 as 60.
// "A#3" is (3 + 1) * 12 + 10 = 58. The letter may be in either case; a result outside 0..127 gives
// nothing.
std::optional<int> SoundRecipe::NoteNumber(const std::string& name) {
  static const std::map<char, int> kSteps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
  // Also guarantees that name[1] can be read below.
  if (name.size() < 2) return std::nullopt;
  auto step = kSteps.find(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
  if (step == kSteps.end()) return std::nullopt;
  std::size_t i = 1;
  // May leave 0..11 after an accidental, which is intended: "Cb4" is -1 from C4, so 59, and "B#4"
  // is 72.
  int semis = step->second;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  const std::string octave = name.substr(i);
  const bool digits =
      !octave.empty() && octave.size() <= 2 &&
      std::all_of(octave.begin() + (octave[0] == '-' ? 1 : 0), octave.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  // A lone "-" gets through the digit test, since nothing follows the sign, and stoi would throw
  // on it.
  if (!digits || octave == "-") return std::nullopt;
  const int midi = (std::stoi(octave) + 1) * 12 + semis;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

// Equal temperament with A4, note 69, at 440 Hz; 12 notes more double the frequency. Takes a
// double, so pitches between notes work too.
double SoundRecipe::NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// How long a voice is held: its own duration, else what the recipe's duration leaves after the
// voice starts, else 0. Parse refuses a voice with a gate of 0 unless its envelope has points.
double SoundRecipe::voiceGate(const SoundVoice& v) const {
  if (v.duration) return *v.duration;
  if (duration) return std::max(0.0, *duration - v.start);
  return 0;
}

std::size_t SoundRecipe::frameCount() const {
  // A whole number of frames at the render rate, so that bringing it up to the output rate
  // keeps every frame in its place.
  const int factor = kSampleRate / rate;
  // Rounds at the recipe's rate first and multiplies after, so the count is a multiple of factor.
  // At a quarter of kSampleRate factor is 4, and 5513 frames become 22052.
  return static_cast<std::size_t>(std::llround(length * rate)) * static_cast<std::size_t>(factor);
}

// Returns nothing for a fault in the recipe's own settings or when no voice or track is left. A
// dropped voice, instrument or track still leaves a recipe, so a result can come along with
// errors.
std::optional<SoundRecipe> SoundRecipe::Parse(const std::string& name, const nlohmann::json& r,
                                              std::vector<std::string>& errors) {
  RecipeReader read(errors);
  if (!r.is_object()) {
    read.fail("", std::string("a recipe must be an object, not ") + r.type_name());
    return std::nullopt;
  }
  read.unknownKeys("", r,
                   {"voices", "tracks", "instruments", "tempo", "duration", "beats", "loop",
                    "normalize", "gain", "seed", "rate"});
  SoundRecipe recipe;
  recipe.name = name;
  // The seed's -1 lies outside the accepted range and marks "not given", which leaves 0 usable as
  // a real seed.
  double duration = 0, beats = 0, normalize = 0, seed = -1;
  if (!read.number("", r, "tempo", recipe.tempo, 20, 400) ||
      !read.number("", r, "duration", duration, 0.001, kMaxSeconds) ||
      !read.number("", r, "beats", beats, 0.001, 10000) ||
      !read.boolean("", r, "loop", recipe.loop) ||
      !read.number("", r, "normalize", normalize, 0.01, 1) ||
      !read.number("", r, "gain", recipe.gain, 0, 16) ||
      !read.number("", r, "seed", seed, 0, 4294967295.0)) {
    return std::nullopt;
  }
  if (!read.integer("", r, "rate", recipe.rate, 1, kSampleRate)) return std::nullopt;
  // integer accepts anything from 1 to kSampleRate. Of those, the full rate, half and a quarter
  // are allowed, so the division in frameCount has no remainder.
  if (recipe.rate != kSampleRate && recipe.rate != kSampleRate / 2 &&
      recipe.rate != kSampleRate / 4) {
    read.fail("", "'rate' must be 44100, 22050 or 11025");
    return std::nullopt;
  }
  if (r.contains("duration") && r.contains("beats")) {
    read.fail("", "give 'duration' or 'beats', not both");
    return std::nullopt;
  }
  if (r.contains("duration")) recipe.duration = duration;
  // The tempo has been read by now, so the beats can become seconds.
  if (r.contains("beats")) recipe.duration = beats * recipe.secondsPerBeat();
  if (r.contains("normalize")) recipe.normalize = normalize;
  recipe.seed = seed >= 0 ? static_cast<uint32_t>(seed) : NameSeed(name);

  if (auto vs = r.find("voices"); vs != r.end()) {
    if (!vs->is_array()) {
      read.fail("", "'voices' must be an array");
    } else {
      int index = 0;
      for (const json& v : *vs) {
        const std::string where = "voice " + std::to_string(++index);
        auto voice = read.voice(where, v, false);
        if (!voice) continue;
        // voiceGate falls back on the recipe's duration, which is why that had to be set before
        // the voices are read.
        if (voice->envelope.points.empty() && recipe.voiceGate(*voice) <= 0) {
          read.fail(where, "needs a 'duration' (or the recipe one, or envelope points)");
          continue;
        }
        recipe.voices.push_back(std::move(*voice));
      }
    }
  }

  // Read ahead of the tracks, so a track can name an instrument wherever the two stand in the
  // JSON.
  std::map<std::string, std::vector<SoundVoice>> instruments;
  if (auto is = r.find("instruments"); is != r.end()) {
    if (!is->is_object()) {
      read.fail("", "'instruments' must be an object of name -> voice");
    } else {
      for (const auto& [iname, def] : is->items()) {
        if (auto inst = read.instrument("instrument " + Quoted(iname), def)) {
          instruments[iname] = std::move(*inst);
        }
      }
    }
  }
  if (auto ts = r.find("tracks"); ts != r.end()) {
    if (!ts->is_array()) {
      read.fail("", "'tracks' must be an array");
    } else {
      int index = 0;
      for (const json& t : *ts) {
        const std::string where = "track " + std::to_string(++index);
        if (!t.is_object()) {
          read.fail(where, "a track must be an object");
          continue;
        }
        read.unknownKeys(
            where, t,
            {"instrument", "notes", "gain", "pan", "gate", "start", "transpose", "repeat"});
        SoundTrack track;
        auto inst = t.find("instrument");
        if (inst == t.end()) {
          read.fail(where, "'instrument' is missing");
          continue;
        }
        if (inst->is_string()) {
          auto found = instruments.find(inst->get<std::string>());
          if (found == instruments.end()) {
            read.fail(where, "no instrument " + Quoted(inst->get<std::string>()));
            continue;
          }
          // Copied and not moved, because several tracks may name the same instrument.
          track.instrument = found->second;
        } else if (auto inline_ = read.instrument(where + ": instrument", *inst)) {
          track.instrument = std::move(*inline_);
        } else {
          continue;
        }
        // The notes are required, the rest optional. A failure in any of them drops the whole
        // track, as one wrong note would shift those after it.
        if (!read.notes(where, t, track.notes) ||
            !read.number(where, t, "gain", track.gain, 0, 16) ||
            !read.number(where, t, "pan", track.pan, -1, 1) ||
            !read.number(where, t, "gate", track.gate, 0.01, 16) ||
            !read.number(where, t, "start", track.start, 0, 10000) ||
            !read.integer(where, t, "transpose", track.transpose, -48, 48) ||
            !read.integer(where, t, "repeat", track.repeat, 1, 1000)) {
          continue;
        }
        recipe.tracks.push_back(std::move(track));
      }
    }
  }
  if (recipe.voices.empty() && recipe.tracks.empty()) {
    read.fail("", "the recipe has no voice or track that sounds");
    return std::nullopt;
  }

  // The length: as given; else for a loop where the last voice or note lets go (what rings on
  // folds onto the start), and for a single sound where the last one falls silent.
  if (recipe.duration) {
    recipe.length = *recipe.duration;
  } else {
    double end = 0;
    for (const SoundVoice& v : recipe.voices) {
      const double gate = recipe.voiceGate(v);
      const bool points = !v.envelope.points.empty();
      // Points play to their end regardless of the gate, so they count in full even in a loop.
      end = std::max(end, v.start + (recipe.loop && !points ? gate : v.envelope.length(gate)));
    }
    const double spb = recipe.secondsPerBeat();
    for (const SoundTrack& t : recipe.tracks) {
      // Loops are measured in whole beats with their rests, so the next round starts on time: 4
      // beats with a final rest still last 4 beats.
      if (recipe.loop) {
        end = std::max(end, t.lengthBeats() * spb);
        continue;
      }
      // Follows the notes as they play. A rest moves the position without moving the end, so a
      // final rest doesn't lengthen a single sound.
      double beat = t.start;
      for (int rep = 0; rep < t.repeat; ++rep) {
        for (const SoundNote& n : t.notes) {
          if (!n.pitches.empty()) {
            for (const SoundVoice& v : t.instrument) {
              // The gate scales how long a note is held, but not when the next one starts, since
              // beat moves on by the full beats. Voices in the instrument can end at different
              // times, and the latest counts.
              end = std::max(end, beat * spb + v.start + v.envelope.length(n.beats * t.gate * spb));
            }
          }
          beat += n.beats;
        }
      }
    }
    recipe.length = end;
  }
  // Applies to the computed length and to one given in beats, which hasn't been compared with
  // kMaxSeconds before.
  if (recipe.length <= 0 || recipe.length > kMaxSeconds) {
    read.fail("", "the sound would last " + std::to_string(recipe.length) + " s; give 'duration'");
    return std::nullopt;
  }
  return recipe;
}

}  // namespace rt
