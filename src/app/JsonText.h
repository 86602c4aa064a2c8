#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app {

// The text of a JSON value for output, every string in it made valid UTF-8 first: a byte that is
// not part of a UTF-8 character becomes U+FFFD, so outside text (a command, a typed name) can
// never make writing fail. `indent` as for nlohmann::json::dump.
[[nodiscard]] std::string JsonText(const nlohmann::json& value, int indent = -1);

}  // namespace app
