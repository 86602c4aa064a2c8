#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/proof/ProofStretch.h"

namespace app {

// Plays one stretch again, headless, in a program of its own with a fresh data folder: the game
// is brought to its main menu, given the stretch's start record, tutorial flag, clock and seed,
// and the day or shop is begun as the campaign begins it; then the input is played frame by
// frame until the stretch's end is reached (a next day or shop begun, or the campaign ended).
class StretchReplay {
 public:
  // A stretch longer than this (an hour of play) is not played at all.
  static constexpr uint64_t kMaxFrames = 24 * 60 * 60;

  struct Outcome {
    bool reachedEnd = false;
    uint64_t endFrame = 0;         // the frame whose input ended the stretch
    nlohmann::json end;            // the record it ended with
    uint32_t score = 0;            // the total of that record
    nlohmann::json newGameRecord;  // what a new game starts from in this game
    std::string problem;           // why it could not be played, when it could not
  };

  static Outcome Play(const ProofStretch& stretch, const std::filesystem::path& assetsDir);
};

}  // namespace app
