/*
 * Checks a single shared tracker that reports the played title to the audience service when it is
 * first made, and not again. The fixture puts a recording service into the shared game services
 * and supplies the publisher id through the settings, which has to happen before the first
 * GetInstance call. Both the tracker and the services outlive a test, so they are put back
 * afterwards.
 */
#include "game/Branding/Tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrandingTestSupport.h"
#include "game/Services/AudienceTracker.h"
#include "game/Services/GameServices.h"

namespace {

using game::Tracker;

struct Report {
  std::string publisherId, media, title, videoId;
  friend bool operator==(const Report&, const Report&) = default;
};

class RecordingAudienceTracker final : public game::AudienceTracker {
 public:
  void reportPlayed(const std::string& publisherId, const std::string& media,
                    const std::string& title, const std::string& videoId) override {
    reports.push_back({publisherId, media, title, videoId});
  }
  std::vector<Report> reports;
};

class TrackerTest : public gametest::BrandingTest {
 protected:
  void SetUp() override {
    gametest::BrandingTest::SetUp();
    // A tracker left from an earlier test would be returned by GetInstance, and no report would be
    // sent.
    Tracker::Reset();
    UseSettings({{"audiencePublisherId", "p-vandrelle-01x"}});
    // Kept for TearDown to restore: the recorder is a member of this fixture, so a pointer to it
    // left in the shared services would dangle once the test is over.
    saved_ = game::GameServices::Current().audienceTracker;
    game::GameServices::Current().audienceTracker = &service;
  }
  void TearDown() override {
    game::GameServices::Current().audienceTracker = saved_;
    Tracker::Reset();
    gametest::BrandingTest::TearDown();
  }

  RecordingAudienceTracker service;

 private:
  game::AudienceTracker* saved_ = nullptr;
};

TEST_F(TrackerTest, FirstCallSendsThePlayedReportOnce) {
  EXPECT_FALSE(Tracker::HasInstance());
  Tracker& tracker = Tracker::GetInstance(env.stage.get(), "Vandrelle: Dojo Nights", "Vandrelle");
  ASSERT_EQ(service.reports.size(), 1U);
  EXPECT_EQ(service.reports[0],
            (Report{"p-vandrelle-01x", "game", "Vandrelle: Dojo Nights", "Vandrelle"}));
  EXPECT_EQ(tracker.qc(), &service);
  EXPECT_EQ(tracker.container(), env.stage.get());
}

TEST_F(TrackerTest, LaterCallsReturnTheFirstTrackerAndSendNothing) {
  Tracker& first = Tracker::GetInstance(env.stage.get(), "Title", "Vandrelle");
  // The differing arguments, even the null container, are ignored once a tracker exists.
  Tracker& again = Tracker::GetInstance(nullptr, "Other", "Other");
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.title(), "Title");
  EXPECT_EQ(again.videoId(), "Vandrelle");
  EXPECT_EQ(service.reports.size(), 1U);
}

TEST_F(TrackerTest, MissingServiceSkipsTheReport) {
  game::GameServices::Current().audienceTracker = nullptr;
  Tracker& tracker = Tracker::GetInstance(env.stage.get());
  EXPECT_TRUE(Tracker::HasInstance());
  EXPECT_EQ(tracker.qc(), nullptr);
  EXPECT_EQ(tracker.media(), "game");
  EXPECT_EQ(tracker.title(), "");
  // Installing a service later does not make the run report twice.
  game::GameServices::Current().audienceTracker = &service;
  // The chance to report came with the first call, which found no service. This call gets that
  // same tracker, so its title is not sent either.
  Tracker::GetInstance(env.stage.get(), "Title");
  EXPECT_TRUE(service.reports.empty());
}

}  // namespace
