#pragma once

#include <filesystem>
#include <string>

#include "game/Services/GameplayEventTracker.h"
#include "services/JsonLinesFile.h"

namespace services {

// The gameplay-event tracker of an offline run: every report becomes one line of `file`
// (events.log in the data dir), {"type": ..., "arguments": [...], "time": ...}, with the
// arguments in the order of the call and the time in milliseconds of the runtime's clock (0 when
// no runtime is installed).
class JsonLinesEventTracker final : public game::GameplayEventTracker {
 public:
  explicit JsonLinesEventTracker(std::filesystem::path file);

  void beginGame(uint32_t score, const std::string& message, const std::string& state) override;
  void beginLevel(uint32_t levelIndex, uint32_t score, const std::string& message,
                  const std::string& state) override;
  void endLevel(uint32_t score, const std::string& message, const std::string& state) override;
  void endGame(uint32_t score, const std::string& message, const std::string& state) override;
  void checkpoint(uint32_t score, const std::string& message, const std::string& state) override;
  void alert(uint32_t score, const std::string& message, const std::string& state) override;

  [[nodiscard]] const std::filesystem::path& path() const { return file_.path(); }

 private:
  void report(const char* type, nlohmann::ordered_json arguments) noexcept;
  JsonLinesFile file_;
};

}  // namespace services
