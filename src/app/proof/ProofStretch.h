#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// One stretch of play between two save points (a day, or a shop visit), with what is needed to
// play it again headless: the game that played it, the record it started from, the random seed
// it was given, the clock and frame rate it ran at, its input and the record it ended with.
//
// Frames of the input count from the beginning: frame 1 is the rest of the frame in which the
// stretch began (when it began during that frame's input, `midFrame`) or the next whole frame.
// The stretch ends during the input of frame `frames`.
struct ProofStretch {
  std::string version;
  nlohmann::json start;
  bool tutorialFinished = false;
  uint64_t seed = 0;
  double frameRate = 24;
  double clockMs = 0;
  bool midFrame = true;
  uint64_t frames = 0;
  std::string input;  // the --record form
  nlohmann::json end;
  uint32_t score = 0;  // the campaign's total in the end record

  [[nodiscard]] nlohmann::json toJson() const;
  // Nothing, with `error` set, when a member is missing or of the wrong kind.
  static std::optional<ProofStretch> FromJson(const nlohmann::json& json, std::string& error);

  // "day 3" or "shop after day 3", from the start record.
  [[nodiscard]] std::string place() const;
  // Whether two records stand at the same point of the campaign (day, at shop).
  static bool SamePlace(const nlohmann::json& a, const nlohmann::json& b);
};

}  // namespace app
