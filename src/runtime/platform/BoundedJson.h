#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

// Parses JSON from outside (a saved file, a settings file, a server's answer) without ever
// throwing, and refuses text whose brackets nest deeper than `maxNesting`: the JSON reader
// recurses once per level, so a hostile 100,000-deep text would otherwise overflow the stack.
// Nothing is returned for text that is too deep or not JSON.
[[nodiscard]] std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, int maxNesting);

// Whether brackets outside strings nest no deeper than `maxNesting` (and never close more than
// they opened).
[[nodiscard]] bool JsonNestingWithin(std::string_view text, int maxNesting);

}  // namespace rt
