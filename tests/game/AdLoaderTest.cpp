/*
 * Checks how an advert request turns into an address, a fallback card and log lines. The fixture
 * installs an address setting, the tests request a loader through the static functions, and they
 * compare its address with that setting plus a query string. The outcome handlers are then called
 * by hand, so nothing here waits for a network.
 */
#include "game/Branding/AdLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "BrandingTestSupport.h"
#include "runtime/display/TextLabel.h"

namespace {

using game::AdLoader;

constexpr const char* kAdView = "https://ads.example/adview";

class AdLoaderTest : public gametest::BrandingTest {
 protected:
  // The base set-up clears the shared loader state first. UseSettings then installs a new runtime,
  // and it has to run before a request because the expected addresses are built on this setting.
  void SetUp() override {
    gametest::BrandingTest::SetUp();
    UseSettings({{"adViewAddress", kAdView}});
  }

  // Matches a whole line and not a part of one, so the expected text has to be complete.
  [[nodiscard]] bool Logged(const std::string& line) const {
    const auto& lines = env.log.recentLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(AdLoaderTest, PoolAdAddressCarriesBothNumbersInDecimal) {
  struct Case {
    int32_t pool;
    int32_t subPool;
    const char* query;
  };
  // The negative and limit values show that the sign survives: a conversion through an unsigned
  // type would turn -3 into 4294967293.
  const Case cases[] = {
      {0, 0, "?poolid=0&subpoolid=0"},
      {1290, 7, "?poolid=1290&subpoolid=7"},
      {-3, 42, "?poolid=-3&subpoolid=42"},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
       "?poolid=2147483647&subpoolid=-2147483648"},
  };
  for (const Case& c : cases) {
    auto loader = AdLoader::LoadAd(c.pool, c.subPool);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->address(), std::string(kAdView) + c.query);
    EXPECT_EQ(AdLoader::LastLoader(), loader);
  }
}

TEST_F(AdLoaderTest, ContentSpotAdAddressAndEachRequestMakesANewLoader) {
  auto first = AdLoader::LoadUnsponsoredAd("VNDRL0DOJO24");
  EXPECT_EQ(first->address(), std::string(kAdView) + "?contentspotid=VNDRL0DOJO24");
  EXPECT_EQ(AdLoader::LastLoader(), first);
  auto second = AdLoader::LoadUnsponsoredAd("ABCDEFGHIJ12");
  EXPECT_NE(second, first);
  EXPECT_EQ(AdLoader::LastLoader(), second);
  // The second request must leave the first loader's address as it was.
  EXPECT_EQ(first->address(), std::string(kAdView) + "?contentspotid=VNDRL0DOJO24");
}

TEST_F(AdLoaderTest, UnreachableAdvertLogsItsErrorAndShowsTheCard) {
  env.log.clearRecent();
  auto loader = AdLoader::LoadUnsponsoredAd("VNDRL0DOJO24");
  EXPECT_TRUE(Logged("ERROR(no banner network for " + loader->address() + ")"));
  EXPECT_EQ(loader->parent(), nullptr);  // the caller places it
  auto thanks =
      std::dynamic_pointer_cast<rt::TextLabel>(loader->findDescendantByName("thankslabel"));
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(thanks->text(), "Thanks for playing!");
  const rt::Rect bounds = loader->getBounds(nullptr);
  EXPECT_LE(bounds.width, AdLoader::kWidth + 2);
  EXPECT_LE(bounds.height, AdLoader::kHeight + 2);
  EXPECT_GE(bounds.width, AdLoader::kWidth - 4);
}

TEST_F(AdLoaderTest, LoadOutcomesWriteTheirDebugLines) {
  auto loader = AdLoader::LoadAd(1, 2);
  // The request itself logs, and the comparison below is against the complete list, so the log is
  // emptied after the loader is made.
  env.log.clearRecent();
  loader->onInit("ready");
  loader->onLoadComplete("42 bytes");
  loader->onLoadError("timed out");
  EXPECT_EQ(env.log.recentLines(),
            (std::vector<std::string>{"INIT COMPLETE(ready)", "LOAD COMPLETE(42 bytes)",
                                      "ERROR(timed out)"}));
}

}  // namespace
