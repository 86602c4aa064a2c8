#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/orvel/OrvelHttpTypes.h"

namespace services {

// Reading the score service's answers, which are outside input: never throws, whatever the bytes.
class OrvelAnswer {
 public:
  OrvelAnswer() = delete;

  static constexpr int kMaxDepth = 16;
  static constexpr std::size_t kMaxScores = 100;
  static constexpr std::size_t kMaxNameBytes = 64;

  // The body as a JSON object; none for a body that is too long, nested deeper than kMaxDepth,
  // not JSON, or not an object.
  [[nodiscard]] static std::optional<nlohmann::json> ParseObject(const std::string& body,
                                                                 std::size_t maxBytes);
  // The "scores" array of an answer: up to kMaxScores entries that have a text "name" and an
  // integer "value" in the signed 32-bit range; names are cut to kMaxNameBytes. Other entries
  // are skipped. None when there is no such array.
  [[nodiscard]] static std::optional<std::vector<OrvelScoreEntry>> ReadScores(
      const nlohmann::json& answer);
  // Percent-encodes all but the unreserved characters, for a path segment or a query value.
  [[nodiscard]] static std::string Encode(const std::string& text);
};

}  // namespace services
