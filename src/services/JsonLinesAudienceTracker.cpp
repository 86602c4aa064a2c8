/*
 * Appends one JSON record to the log for each play reported, and lets no exception reach the
 * caller.
 */
#include "services/JsonLinesAudienceTracker.h"

#include "services/RuntimeTime.h"

namespace services {

JsonLinesAudienceTracker::JsonLinesAudienceTracker(std::filesystem::path file)
    : file_(std::move(file)) {}

void JsonLinesAudienceTracker::reportPlayed(const std::string& publisherId,
                                            const std::string& media, const std::string& title,
                                            const std::string& videoId) {
  try {
    // The ordered kind of JSON object keeps its keys as inserted, so each line reads type,
    // arguments, time.
    nlohmann::ordered_json record;
    record["type"] = "played";
    record["arguments"] = nlohmann::ordered_json::array({publisherId, media, title, videoId});
    record["time"] = RuntimeMilliseconds();
    file_.append(record);
  } catch (...) {
    // Dropped quietly: the game never hears of its trackers' troubles.
  }
}

}  // namespace services
