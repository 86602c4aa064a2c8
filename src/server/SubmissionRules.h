#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace server {

// What the server accepts from outside, checked before anything is stored.
struct SubmissionRules {
  static constexpr std::size_t kMaxNameBytes = 24;
  static constexpr std::size_t kMaxModeBytes = 16;
  static constexpr std::size_t kMaxProofTextBytes = 64u * 1024u * 1024u;

  // A player name: 1 to 24 letters, digits, spaces, '-', '_' or '.' (ASCII), no space at either
  // end. An empty name becomes "Anonymous". Nothing for anything else.
  [[nodiscard]] static std::optional<std::string> Name(const std::string& raw);
  // A score mode: 1 to 16 lower-case letters.
  [[nodiscard]] static bool Mode(const std::string& mode);
  // A game identifier: five groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by hyphens.
  [[nodiscard]] static bool GameId(const std::string& id);
  // A score value: a whole number from 0 to 2^32 - 1 written in digits.
  [[nodiscard]] static std::optional<int64_t> Value(const std::string& text);

  // What a submitted proof says of itself (zstd-compressed JSON as the game sends it).
  struct ProofClaim {
    std::string version;  // the game version that played every stretch
    int64_t score = 0;    // the total its last stretch ends with
  };
  // Nothing, with `error` set, when it is not a proof this server could ever verify.
  [[nodiscard]] static std::optional<ProofClaim> Proof(const std::string& compressed,
                                                       std::string& error);
};

}  // namespace server
