/*
 * Quotes names for messages and finds the keys of a JSON object that a reader doesn't expect, by
 * comparing each one with a short list of allowed names.
 */
#include "runtime/assets/JsonKeys.h"

#include <algorithm>

namespace rt {

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

std::vector<std::string> UnknownKeys(const nlohmann::json& object,
                                     std::initializer_list<const char*> allowed) {
  std::vector<std::string> unknown;
  for (const auto& [key, value] : object.items()) {
    if (!key.empty() && key[0] == '_') continue;
    const bool known =
        std::any_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; });
    if (!known) unknown.push_back(key);
  }
  return unknown;
}

}  // namespace rt
