/*
 * Reads the shipped defaults into one JSON object, lays the user's overrides over it key by key,
 * and answers typed lookups from the result. A settings file that is missing or unusable counts as
 * an empty object, so loading carries on with what is left. The getters check the stored type
 * again and give the fallback, or an empty list, when it does not fit.
 */
#include "runtime/platform/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/RegularFile.h"

namespace rt {
namespace {

constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// A JSON object from a file, or nothing (with a log line) when it is missing, too big or bad.
nlohmann::json ReadObject(const std::filesystem::path& file, DebugLog& log, bool quietIfMissing) {
  // Never a link followed, a FIFO waited on or anything but a regular file read.
  const std::optional<std::string> text = ReadRegularFile(file, kMaxSettingsBytes);
  if (!text) {
    // errno must still be the one ReadRegularFile left, so no other call may come between. ENOENT
    // marks a file that simply is not there, which is normal for overrides.
    if (errno != ENOENT) {
      log.write("settings: ignoring " + file.string() +
                " (not a regular file, too big or unreadable)");
    } else if (!quietIfMissing) {
      log.write("settings: no file " + file.string());
    }
    // An empty object rather than null, so the merge in Load can look up and add keys.
    return nlohmann::json::object();
  }
  // Settings are flat: anything nested deeper is not a settings file.
  auto parsed = ParseBoundedJson(*text, 8);
  if (!parsed || !parsed->is_object()) {
    log.write("settings: ignoring " + file.string() + " (not a JSON object)");
    return nlohmann::json::object();
  }
  return *parsed;
}

}  // namespace

std::filesystem::path Settings::UserOverridesFile() {
  // A relative XDG_CONFIG_HOME is passed over and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "vandrelle" / "settings.json";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".config" / "vandrelle" / "settings.json";
  }
  // Load takes an empty path as no overrides.
  return {};
}

Settings Settings::Load(const std::filesystem::path& defaultsFile,
                        const std::filesystem::path& overridesFile, DebugLog& log) {
  nlohmann::json values = ReadObject(defaultsFile, log, false);
  if (!overridesFile.empty()) {
    const nlohmann::json overrides = ReadObject(overridesFile, log, true);
    for (const auto& [key, value] : overrides.items()) {
      auto it = values.find(key);
      // The JSON library tells integers from floats, so a default of 1 and an override of 0.5
      // differ in type; numbers are let through whatever their kind. A key the defaults lack is
      // taken with its value as it is.
      if (it != values.end() && it->type() != value.type() &&
          !(it->is_number() && value.is_number())) {
        log.write("settings: ignoring " + key + " of the wrong type in " + overridesFile.string());
        continue;
      }
      // Replaces the whole value: arrays and nested objects are not merged.
      values[key] = value;
    }
  }
  return Settings(std::move(values));
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double Settings::getNumber(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number() ? it->get<double>() : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::vector<int> Settings::getIntList(const std::string& key) const {
  std::vector<int> out;
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    // Other elements are dropped and the rest close up: [1, 2.5, 3] gives {1, 3}.
    if (v.is_number_integer()) out.push_back(v.get<int>());
  }
  return out;
}

}  // namespace rt
