/*
 * Creates the data folder and the offline services in it, then publishes them as raw pointers in
 * the shared GameServices. Ownership stays here, so this object must live as long as the game uses
 * them. The destructor withdraws the pointers before the members are destroyed.
 */
#include "services/LocalServices.h"

#include <system_error>

#include "game/Services/GameServices.h"
#include "runtime/Runtime.h"
#include "runtime/platform/LocalStore.h"
#include "services/JsonLinesAudienceTracker.h"
#include "services/JsonLinesEventTracker.h"
#include "services/LocalLeaderboard.h"
#include "services/OfflineAdService.h"

namespace services {

LocalServices::LocalServices() : LocalServices(rt::Runtime::current().stores().directory()) {}

LocalServices::LocalServices(const std::filesystem::path& dataDirectory) {
  // With an error code, a folder that cannot be created does not throw here.
  std::error_code ignored;
  std::filesystem::create_directories(dataDirectory, ignored);
  leaderboard_ = std::make_unique<LocalLeaderboard>(dataDirectory / kLeaderboardFile);
  ads_ = std::make_unique<OfflineAdService>();
  events_ = std::make_unique<JsonLinesEventTracker>(dataDirectory / kEventsFile);
  audience_ = std::make_unique<JsonLinesAudienceTracker>(dataDirectory / kAudienceFile);

  game::GameServices& current = game::GameServices::Current();
  current.leaderboard = leaderboard_.get();
  current.interstitialAds = ads_.get();
  current.eventTracker = events_.get();
  current.audienceTracker = audience_.get();
}

LocalServices::~LocalServices() {
  // Only what is still ours: another set of services may have been installed since.
  game::GameServices& current = game::GameServices::Current();
  // Each slot is compared on its own: if only eventTracker was replaced, that one stays and the
  // other three are cleared.
  if (current.leaderboard == leaderboard_.get()) current.leaderboard = nullptr;
  if (current.interstitialAds == ads_.get()) current.interstitialAds = nullptr;
  if (current.eventTracker == events_.get()) current.eventTracker = nullptr;
  if (current.audienceTracker == audience_.get()) current.audienceTracker = nullptr;
}

}  // namespace services
