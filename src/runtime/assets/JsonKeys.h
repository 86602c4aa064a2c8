#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rt {

// Helpers of the asset readers' messages about JSON objects.

// A key or name as the messages quote it: 'name'.
[[nodiscard]] std::string Quoted(const std::string& s);

// The keys of `object` that `allowed` does not name, in the object's order. Keys starting with
// "_" are comments and never unknown.
[[nodiscard]] std::vector<std::string> UnknownKeys(const nlohmann::json& object,
                                                   std::initializer_list<const char*> allowed);

}  // namespace rt
