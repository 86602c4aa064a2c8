#pragma once

#include <cstdint>
#include <memory>

#include "game/Animation/ClipResource.h"
#include "game/UI/Screen.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"
#include "runtime/platform/PlatformTimer.h"

namespace game {

// The first object on the stage: it shows how far the game's assets have loaded, starts the
// outside services, and once everything is loaded (and any advert is over) makes the game
// controller by class name and adds it as its own child, where it stays for the whole run.
class PreloaderScreen : public Screen {
 public:
  // Class name of the game controller.
  static constexpr const char* MAIN_CLASS = "Vandrelle";
  // Sponsor whose pattern matches the maker's own site.
  static constexpr const char* SPONSOR_KEY_SAMPLE = "sample";
  static constexpr const char* SPONSOR_KEY_FENNICK = "fennick";
  static constexpr uint32_t BANNER_AD_DURATION_MS = 8000;
  // How often the loading is polled.
  static constexpr double POLL_INTERVAL_MS = 1000.0 / 24.0;
  // Wall time given to the asset library at each poll, so a frame never waits long.
  static constexpr double LOAD_BUDGET_MS = 8.0;
  // Name of the loading display among the preloader's children.
  static constexpr const char* LOAD_SCREEN_CLASS = "Preloader_Screen";

  // The advert phase is over and the game may start.
  static bool isAdFinished;

  explicit PreloaderScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~PreloaderScreen() override;

  void onAddedToStage(rt::Event& event);
  void onTimer();
  // Shows `fraction` of the loading, held in [0, 1], on the loader bar.
  void SetLoadPercentage(double fraction = 1);
  void displayInterstitialAd(bool followWithBannerAd = true);
  void onAdDoneCallback();
  void onAdStartCallback();
  void displayBannerAd();
  void onAdTimer();
  // Starts the game: the loading display goes and the controller comes.
  void onPlayClicked(rt::Event* event = nullptr);

  [[nodiscard]] const std::shared_ptr<ClipResource>& loadScreen() const { return loadScreen_; }
  [[nodiscard]] const std::shared_ptr<rt::DisplayObjectContainer>& adBox() const { return adBox_; }
  [[nodiscard]] const rt::PlatformTimer* preloaderTimer() const { return preloaderTimer_.get(); }

 private:
  // Makes the loading display once the asset library knows its class (the library may still be
  // reading its manifests when the preloader is made).
  void ensureLoadScreen();
  // The sponsor registration and the audience report of the start-up.
  void registerStartupSponsor();
  void reportPlayed();

  std::shared_ptr<ClipResource> loadScreen_;
  std::unique_ptr<rt::PlatformTimer> preloaderTimer_;
  std::shared_ptr<rt::DisplayObjectContainer> adBox_;
  std::unique_ptr<rt::PlatformTimer> adTimer_;
  int32_t startTime_ = 0;
  int32_t endTime_ = 0;
  bool started_ = false;
  bool gameStarted_ = false;
  rt::Connection addedConnection_;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace game
