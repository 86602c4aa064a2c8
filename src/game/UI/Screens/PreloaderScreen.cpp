/*
 * Carries the program from an empty stage to the running game. The first arrival on the stage
 * connects the services, registers sponsors, opens the advert phase and starts a polling timer.
 * Each tick loads a slice of the assets and moves the loader bar. When loading is complete and
 * isAdFinished is set, the tick stops the timer and calls onPlayClicked, which swaps the loading
 * display for the game controller. The advert callbacks and the polling meet only in that flag, so
 * either may finish first.
 */
#include "game/UI/Screens/PreloaderScreen.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "game/Branding/AdLoader.h"
#include "game/Branding/BrandingManager.h"
#include "game/Branding/Tracker.h"
#include "game/Services/GameServices.h"
#include "game/Services/InterstitialAdService.h"
#include "game/Services/LeaderboardService.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"

namespace game {

// One flag for the whole program: the constructor does not reset it, so a later preloader would
// find the advert phase already over.
bool PreloaderScreen::isAdFinished = false;

namespace {

// Any address at all: the start-up sponsor is chosen wherever the game was loaded from.
constexpr const char* kAnyAddress = ".*";
constexpr const char* kAdResolution = "640x480";
constexpr double kBannerX = 170;
constexpr double kBannerY = 100;
constexpr double kBannerWidth = 300;
constexpr double kBannerHeight = 250;

}  // namespace

PreloaderScreen::PreloaderScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  // This is only a first try; every timer tick repeats it until the display exists.
  ensureLoadScreen();
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onAddedToStage(event); });
}

PreloaderScreen::~PreloaderScreen() = default;

void PreloaderScreen::ensureLoadScreen() {
  // Repeated calls end here once the display is made. The gameStarted_ test keeps a late call from
  // bringing the display back over the game.
  if (loadScreen_ || gameStarted_ || !rt::Runtime::installed()) return;
  const auto& runtime = rt::Runtime::current();
  if (runtime.services().assets == nullptr) return;
  loadScreen_ = runtime.assets().createAs<ClipResource>(LOAD_SCREEN_CLASS);
  if (!loadScreen_) return;
  if (auto bar =
          std::dynamic_pointer_cast<rt::Clip>(loadScreen_->findDescendantByName("loaderbar"))) {
    // The bar shows the progress, never an animation of its own.
    if (auto barClip = std::dynamic_pointer_cast<ClipResource>(bar))
      barClip->shouldAutoPlay = false;
    bar->gotoAndStop(1);
  }
  // The button is not needed for the start, since onTimer calls onPlayClicked by itself.
  if (auto play = loadScreen_->findDescendantByName("playbutton")) play->setVisible(false);
  // Under the advert box, which may already be there.
  addChildAt(loadScreen_, 0);
}

void PreloaderScreen::onAddedToStage(rt::Event& /*event*/) {
  // The start-up runs once, however often the preloader is moved.
  if (started_) return;
  started_ = true;
  auto& runtime = rt::Runtime::current();
  const auto& settings = runtime.settings();

  reportPlayed();
  if (auto* ads = GameServices::Current().interstitialAds) {
    ads->connect(settings.getString("interstitialGameId"));
  }
  if (auto* board = GameServices::Current().leaderboard) {
    board->connect(settings.getString("interstitialGameId"));
  }
  OrvelClient::Connect(OrvelClient::ConfiguredGameID());
  // Must come before the question about adverts below, which asks about the current sponsor.
  registerStartupSponsor();

  // The box has to exist before displayInterstitialAd, which returns at once without it and would
  // leave isAdFinished unset, so the game would not start.
  adBox_ = std::make_shared<rt::DisplayObjectContainer>();
  addChild(adBox_);
  if (BrandingManager::GetCurrentSponsorAllowAds()) {
    // With false no banner follows, and the end of this advert sets isAdFinished directly.
    displayInterstitialAd(false);
  } else {
    isAdFinished = true;
  }

  preloaderTimer_ = std::make_unique<rt::PlatformTimer>(runtime.timers(), POLL_INTERVAL_MS);
  preloaderTimer_->setOnTimer([this] { onTimer(); });
  preloaderTimer_->start();
}

void PreloaderScreen::reportPlayed() {
  auto& runtime = rt::Runtime::current();
  Tracker::GetInstance(runtime.stage(), runtime.settings().getString("gameTitle"), MAIN_CLASS);
}

void PreloaderScreen::registerStartupSponsor() {
  BrandingManager::AddSponsorKey(SPONSOR_KEY_FENNICK, kAnyAddress, false);
  BrandingManager::SetDefaultSponsorKey(SPONSOR_KEY_SAMPLE);
  // The game is a desktop program: it is loaded from no web address.
  BrandingManager::SetCurrentSponsor("");
}

void PreloaderScreen::onTimer() {
  auto& runtime = rt::Runtime::current();
  // Without an asset library both counts stay 0: the bar rests at its start and the test on total
  // below holds the game back.
  uint64_t loaded = 0;
  uint64_t total = 0;
  // Loading errors are the library's to skip: progress simply stops where it is.
  if (runtime.services().assets != nullptr) {
    auto& assets = runtime.assets();
    // Loads only a slice per tick, so that drawing and input get their turn between slices.
    if (!assets.loaded()) assets.loadSome(LOAD_BUDGET_MS);
    loaded = assets.bytesLoaded();
    total = assets.bytesTotal();
    if (total == 0) {
      // Nothing measured in bytes: count the library as one unit.
      loaded = assets.loaded() ? 1 : 0;
      total = 1;
    }
  }
  ensureLoadScreen();
  const double fraction =
      total == 0 ? 0.0 : static_cast<double>(loaded) / static_cast<double>(total);
  std::ostringstream line;
  line << "loaded " << fraction;
  runtime.log().write(line.str());
  SetLoadPercentage(fraction);
  // Polling goes on after the last byte while an advert still runs. The timer is stopped first, so
  // no further tick follows the start.
  if (total > 0 && loaded >= total && isAdFinished) {
    preloaderTimer_->stop();
    onPlayClicked();
  }
}

void PreloaderScreen::SetLoadPercentage(double fraction) {
  // NaN is replaced before the clamp, because its comparisons are all false and clamp would hand
  // it through to the integer cast below.
  const double held = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
  if (!loadScreen_) return;
  auto bar = std::dynamic_pointer_cast<rt::Clip>(loadScreen_->findDescendantByName("loaderbar"));
  if (!bar) return;
  // Frames count from 1, so 0.004 gives 0 and is raised to 1, while 0.256 gives frame 25 and 1.0
  // gives frame 100.
  const int frame = std::max(1, static_cast<int>(std::floor(held * 100.0)));
  bar->gotoAndStop(frame);
}

void PreloaderScreen::displayInterstitialAd(bool followWithBannerAd) {
  if (!adBox_) return;
  adBox_->setPosition(0, 0);
  auto* ads = GameServices::Current().interstitialAds;
  if (ads == nullptr) {
    // No advert service: the advert "failed", and the same done action runs.
    if (followWithBannerAd) {
      onAdDoneCallback();
    } else {
      isAdFinished = true;
    }
    return;
  }
  // The service may answer after this preloader is gone. The token dies with the preloader, so the
  // callback tests it before touching any member.
  std::weak_ptr<int> alive = lifeToken_;
  ads->showInterstitial(adBox_, rt::Runtime::current().settings().getString("interstitialGameId"),
                        kAdResolution, [this, alive, followWithBannerAd] {
                          if (alive.expired()) return;
                          if (followWithBannerAd) {
                            onAdDoneCallback();
                          } else {
                            isAdFinished = true;
                          }
                        });
}

void PreloaderScreen::onAdDoneCallback() {
  endTime_ = rt::Runtime::current().clock().millisecondsSinceStart();
  // A span above 1000 ms ends the advert phase here; at exactly 1000 or less it is left to the
  // banner's timer. The banner goes up in both cases.
  if (endTime_ - startTime_ > 1000) isAdFinished = true;
  displayBannerAd();
}

void PreloaderScreen::onAdStartCallback() {
  startTime_ = rt::Runtime::current().clock().millisecondsSinceStart();
}

void PreloaderScreen::displayBannerAd() {
  if (!adBox_) return;
  adBox_->setPosition(kBannerX, kBannerY);
  auto frame = std::make_shared<rt::Shape>();
  frame->graphics().lineStyle(2, 0x2b1d14);
  frame->graphics().beginFill(0xf3e3c3);
  frame->graphics().drawRect(0, 0, kBannerWidth, kBannerHeight);
  frame->graphics().endFill();
  adBox_->addChild(frame);
  if (auto banner = AdLoader::LoadUnsponsoredAd(
          rt::Runtime::current().settings().getString("bannerContentSpotId"))) {
    adBox_->addChild(banner);
  }
  adTimer_ =
      std::make_unique<rt::PlatformTimer>(rt::Runtime::current().timers(), BANNER_AD_DURATION_MS);
  adTimer_->setOnTimer([this] { onAdTimer(); });
  adTimer_->start();
}

void PreloaderScreen::onAdTimer() {
  isAdFinished = true;
  // Stopped at its first tick, so the timer serves as a single delay.
  if (adTimer_) adTimer_->stop();
}

void PreloaderScreen::onPlayClicked(rt::Event* /*event*/) {
  // Lets the start happen once, whether it comes from the polling or from another caller.
  if (gameStarted_) return;
  gameStarted_ = true;
  if (adBox_ && adBox_->parent() == this) removeChild(adBox_.get());
  if (loadScreen_) removeChild(loadScreen_.get());
  nextFrame();
  // No controller class registered: nothing comes (a build or a test without the game).
  if (auto controller = rt::Runtime::current().classes().create(MAIN_CLASS)) addChild(controller);
}

}  // namespace game
