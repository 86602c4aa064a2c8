/*
 * Writes gameplay events to a log as JSON lines. Each public event method only packs its arguments
 * into an array, in call order, and hands it to report() with its own name as the type. report()
 * adds the time and appends the record, so the line format is decided in one place.
 */
#include "services/JsonLinesEventTracker.h"

#include "services/RuntimeTime.h"

namespace services {

JsonLinesEventTracker::JsonLinesEventTracker(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesEventTracker::beginGame(uint32_t score, const std::string& message,
                                      const std::string& state) {
  report("beginGame", nlohmann::ordered_json::array({score, message, state}));
}

void JsonLinesEventTracker::beginLevel(uint32_t levelIndex, uint32_t score,
                                       const std::string& message, const std::string& state) {
  // The level index comes first here, so the score is the second argument and not the first as in
  // the other events.
  report("beginLevel", nlohmann::ordered_json::array({levelIndex, score, message, state}));
}

void JsonLinesEventTracker::endLevel(uint32_t score, const std::string& message,
                                     const std::string& state) {
  report("endLevel", nlohmann::ordered_json::array({score, message, state}));
}

void JsonLinesEventTracker::endGame(uint32_t score, const std::string& message,
                                    const std::string& state) {
  report("endGame", nlohmann::ordered_json::array({score, message, state}));
}

void JsonLinesEventTracker::checkpoint(uint32_t score, const std::string& message,
                                       const std::string& state) {
  report("checkpoint", nlohmann::ordered_json::array({score, message, state}));
}

void JsonLinesEventTracker::alert(uint32_t score, const std::string& message,
                                  const std::string& state) {
  report("alert", nlohmann::ordered_json::array({score, message, state}));
}

// Nothing may escape a noexcept function without ending the program, so the whole body sits inside
// the try.
void JsonLinesEventTracker::report(const char* type, nlohmann::ordered_json arguments) noexcept {
  try {
    nlohmann::ordered_json record;
    record["type"] = type;
    record["arguments"] = std::move(arguments);
    record["time"] = RuntimeMilliseconds();
    // The result is not looked at: a line that could not be written is not tried again.
    file_.append(record);
  } catch (...) {
    // A report that cannot even be built is dropped, like one that cannot be written.
  }
}

}  // namespace services
