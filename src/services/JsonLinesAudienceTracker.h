#pragma once

#include <filesystem>
#include <string>

#include "game/Services/AudienceTracker.h"
#include "services/JsonLinesFile.h"

namespace services {

// The audience-measurement service of an offline run: each report becomes one line of `file`
// (audience.log in the data dir), {"type": "played", "arguments": [publisherId, media, title,
// videoId], "time": ...}, the time in milliseconds of the runtime's clock.
class JsonLinesAudienceTracker final : public game::AudienceTracker {
 public:
  explicit JsonLinesAudienceTracker(std::filesystem::path file);

  void reportPlayed(const std::string& publisherId, const std::string& media,
                    const std::string& title, const std::string& videoId) override;

  [[nodiscard]] const std::filesystem::path& path() const { return file_.path(); }

 private:
  JsonLinesFile file_;
};

}  // namespace services
