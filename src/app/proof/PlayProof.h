#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/proof/ProofStretch.h"

namespace app {

// The chain of stretches of one campaign, in the order they were played: what `proof.json` in
// the data folder holds for the campaign in progress, and what a submitted score carries.
struct PlayProof {
  // A campaign has 14 days and 13 shop visits; anything far longer is not a proof of this game.
  static constexpr std::size_t kMaxStretches = 64;
  // A proof file is read whole; past this it is refused unread.
  static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

  std::vector<ProofStretch> stretches;

  [[nodiscard]] nlohmann::json toJson() const;
  static std::optional<PlayProof> FromJson(const nlohmann::json& json, std::string& error);
  // A proof from a file, plain JSON or zstd-compressed as it is submitted; nothing, with `error`
  // set, when it cannot be read.
  static std::optional<PlayProof> Load(const std::filesystem::path& path, std::string& error);
};

}  // namespace app
