/*
 * Checks the services the game uses when it runs without a server. The ad service calls back at
 * once and shows nothing. LocalServices enters its own objects in the shared GameServices while it
 * lives and takes them out when destroyed, and the game's calls through those pointers leave files
 * in the data folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/Services/AudienceTracker.h"
#include "game/Services/GameServices.h"
#include "game/Services/GameplayEventTracker.h"
#include "game/Services/InterstitialAdService.h"
#include "game/Services/LeaderboardService.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "services/JsonLinesAudienceTracker.h"
#include "services/JsonLinesEventTracker.h"
#include "services/LocalLeaderboard.h"
#include "services/LocalServices.h"
#include "services/OfflineAdService.h"
#include "support/TestRuntime.h"

namespace services {
namespace {

TEST(OfflineAdServiceTest, ReportsDoneBeforeReturningAndShowsNothing) {
  testsupport::TestRuntime env;
  OfflineAdService ads;
  ads.connect("0123456789abcdef");
  auto box = std::make_shared<rt::DisplayObjectContainer>();
  int done = 0;
  ads.showInterstitial(box, "0123456789abcdef", "640x480", [&] { ++done; });
  // Read straight after the call, so the callback must have run inside it.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(box->numChildren(), 0u);
  // The callback is optional: a null one is skipped, not called.
  EXPECT_NO_THROW(ads.showInterstitial(box, "0123456789abcdef", "640x480", nullptr));
}

TEST(LocalServicesTest, FillsTheGameServicesAndClearsThemAfter) {
  testsupport::TestRuntime env;
  // A reference to the shared object, so the checks after the block see what the destructor did to
  // it.
  game::GameServices& current = game::GameServices::Current();
  {
    LocalServices local;
    EXPECT_EQ(current.leaderboard, &local.leaderboard());
    EXPECT_EQ(current.interstitialAds, &local.interstitialAds());
    EXPECT_EQ(current.eventTracker, &local.eventTracker());
    EXPECT_EQ(current.audienceTracker, &local.audienceTracker());
    // The local services leave this one unset, so code using it has to allow for null.
    EXPECT_EQ(current.orvelLoader, nullptr);

    // The game reaches them through its own interfaces; the files land in the data dir.
    current.eventTracker->beginGame(0, "", "state");
    current.audienceTracker->reportPlayed("p", "game", "t", "v");
    int closed = 0;
    current.leaderboard->showLeaderboard("0123456789abcdef", 3u, [&] { ++closed; });
    // Escape closes the board without saving the score of 3, and the callback runs before keyUp
    // returns.
    env.stage->keyUp(rt::keys::kEscape);
    EXPECT_EQ(closed, 1);
    const auto dir = env.stores.directory();
    EXPECT_TRUE(std::filesystem::exists(dir / LocalServices::kEventsFile));
    EXPECT_TRUE(std::filesystem::exists(dir / LocalServices::kAudienceFile));
    EXPECT_TRUE(std::filesystem::exists(dir / LocalServices::kLeaderboardFile));
  }
  // The objects are gone by now; a pointer left here would dangle.
  EXPECT_EQ(current.leaderboard, nullptr);
  EXPECT_EQ(current.interstitialAds, nullptr);
  EXPECT_EQ(current.eventTracker, nullptr);
  EXPECT_EQ(current.audienceTracker, nullptr);
}

}  // namespace
}  // namespace services
