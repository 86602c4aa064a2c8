#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

class DebugLog;

// The program's settings: the shipped defaults (assets/settings.json), with any member of a
// settings.json in the user's config dir ($XDG_CONFIG_HOME/vandrelle, else ~/.config/vandrelle)
// taking the default's place. A member whose type differs from the default's is ignored with a
// debug-log line, so a strange settings file can never change what kind of value the game gets;
// an unreadable file is ignored the same way.
class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}
  static Settings Load(const std::filesystem::path& defaultsFile,
                       const std::filesystem::path& overridesFile, DebugLog& log);
  [[nodiscard]] static std::filesystem::path UserOverridesFile();

  [[nodiscard]] std::string getString(const std::string& key,
                                      const std::string& fallback = {}) const;
  [[nodiscard]] double getNumber(const std::string& key, double fallback = 0) const;
  [[nodiscard]] bool getBool(const std::string& key, bool fallback = false) const;
  [[nodiscard]] std::vector<int> getIntList(const std::string& key) const;
  [[nodiscard]] const nlohmann::json& values() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace rt
