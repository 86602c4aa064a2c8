#pragma once

#include <filesystem>
#include <memory>

namespace services {

class JsonLinesAudienceTracker;
class JsonLinesEventTracker;
class LocalLeaderboard;
class OfflineAdService;

// The outside services of an offline run, wired for the game: made once the runtime exists, they
// fill game::GameServices::Current() (all but the score service loader, which is left as it is)
// and clear what they filled when destroyed. Files live in the data dir:
// leaderboard.sqlite3, events.log and audience.log.
class LocalServices {
 public:
  static constexpr const char* kLeaderboardFile = "leaderboard.sqlite3";
  static constexpr const char* kEventsFile = "events.log";
  static constexpr const char* kAudienceFile = "audience.log";

  // In the current runtime's data dir (its local stores' folder).
  LocalServices();
  explicit LocalServices(const std::filesystem::path& dataDirectory);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  [[nodiscard]] LocalLeaderboard& leaderboard() { return *leaderboard_; }
  [[nodiscard]] OfflineAdService& interstitialAds() { return *ads_; }
  [[nodiscard]] JsonLinesEventTracker& eventTracker() { return *events_; }
  [[nodiscard]] JsonLinesAudienceTracker& audienceTracker() { return *audience_; }

 private:
  std::unique_ptr<LocalLeaderboard> leaderboard_;
  std::unique_ptr<OfflineAdService> ads_;
  std::unique_ptr<JsonLinesEventTracker> events_;
  std::unique_ptr<JsonLinesAudienceTracker> audience_;
};

}  // namespace services
