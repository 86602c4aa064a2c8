/*
 * Reads and writes one stretch as JSON and tells where in the campaign a record stands. toJson and
 * FromJson must agree on member names and kinds, because FromJson refuses a stretch that lacks
 * one. Place is worked out from two members of the record, the level index and the shop flag.
 */
#include "app/proof/ProofStretch.h"

namespace app {
namespace {

// The day counted from 1, as players say it, or 0 when the record does not say.
uint64_t DayOf(const nlohmann::json& record) {
  const auto found = record.find("currentLevelIndex");
  // Index 2 gives day 3; a missing, negative or fractional index gives 0.
  if (found == record.end() || !found->is_number_unsigned()) return 0;
  return found->get<uint64_t>() + 1;
}

bool AtShop(const nlohmann::json& record) {
  const auto found = record.find("atShop");
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

// Checks the kind before converting, so a wrong member yields an error and leaves `into` as it
// was. The branch is picked at compile time from the type of the field.
template <typename T>
bool Read(const nlohmann::json& json, const char* key, T& into, std::string& error) {
  const auto found = json.find(key);
  bool fits = false;
  if (found != json.end()) {
    if constexpr (std::is_same_v<T, bool>) {
      fits = found->is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
      fits = found->is_string();
    } else if constexpr (std::is_same_v<T, double>) {
      // A whole number will do here: a frame rate written as 24 reads as 24.0.
      fits = found->is_number();
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
      fits = found->is_object();
    } else {
      // The range is tested at full width first; a score of 4294967296 would otherwise wrap to 0
      // in 32 bits.
      fits = found->is_number_unsigned() && found->get<uint64_t>() <= std::numeric_limits<T>::max();
    }
  }
  if (!fits) {
    error = std::string("member \"") + key + "\" is missing or of the wrong kind";
    return false;
  }
  into = found->get<T>();
  return true;
}

}  // namespace

nlohmann::json ProofStretch::toJson() const {
  return {{"version", version},   {"start", start},         {"tutorialFinished", tutorialFinished},
          {"seed", seed},         {"frameRate", frameRate}, {"clockMs", clockMs},
          {"midFrame", midFrame}, {"frames", frames},       {"input", input},
          {"end", end},           {"score", score}};
}

std::optional<ProofStretch> ProofStretch::FromJson(const nlohmann::json& json, std::string& error) {
  if (!json.is_object()) {
    error = "a stretch is not an object";
    return std::nullopt;
  }
  ProofStretch s;
  // Stops at the first member that fails, so `error` names that one.
  if (!Read(json, "version", s.version, error) || !Read(json, "start", s.start, error) ||
      !Read(json, "tutorialFinished", s.tutorialFinished, error) ||
      !Read(json, "seed", s.seed, error) || !Read(json, "frameRate", s.frameRate, error) ||
      !Read(json, "clockMs", s.clockMs, error) || !Read(json, "midFrame", s.midFrame, error) ||
      !Read(json, "frames", s.frames, error) || !Read(json, "input", s.input, error) ||
      !Read(json, "end", s.end, error) || !Read(json, "score", s.score, error)) {
    return std::nullopt;
  }
  return s;
}

std::string ProofStretch::place() const {
  const std::string day = "day " + std::to_string(DayOf(start));
  return AtShop(start) ? "shop after " + day : day;
}

// The rest of the record is left out, so a retry of a day counts as the same place even if the
// scores differ.
bool ProofStretch::SamePlace(const nlohmann::json& a, const nlohmann::json& b) {
  return DayOf(a) == DayOf(b) && AtShop(a) == AtShop(b);
}

}  // namespace app
