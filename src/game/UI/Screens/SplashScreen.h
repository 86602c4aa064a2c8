#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "game/UI/Screen.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// The splashes shown once at start-up: the sponsor's (when the current sponsor has one), then the
// maker's own, on black. When the maker's splash ends or is skipped, the main menu follows on the
// next frame event.
class SplashScreen : public Screen {
 public:
  // The maker's splash animation, with the children "OrvelLink" and "skipbutton".
  static constexpr const char* DEVELOPER_SPLASH_CLASS = "Splash_Screen";

  explicit SplashScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~SplashScreen() override;

  void onAddedToStage(rt::Event& event);
  void onSponsorSplashScreenDone(ClipResource* clip = nullptr);
  void startDeveloperSplashScreen();
  void onEnterFrame(rt::Event& event);
  void onSkipClicked(rt::Event& event);
  void onOrvelLinkClicked(rt::Event& event);
  void onRemovedFromStage(rt::Event& event);

  [[nodiscard]] const std::shared_ptr<ClipResource>& developerSplash() const {
    return developerSplash_;
  }
  [[nodiscard]] bool isDone() const { return done_; }

 private:
  void listenForAdded();
  // The current sponsor's splash, added into the backdrop; null when the sponsor has none.
  std::shared_ptr<rt::DisplayObject> sponsorSplashMaterial();

  std::shared_ptr<rt::DisplayObject> sponsorSplash_;
  std::shared_ptr<ClipResource> developerSplash_;
  bool done_ = false;
  std::shared_ptr<rt::DisplayObjectContainer> backdrop_;

  rt::Connection stageConnection_;
  rt::Connection enterFrameConnection_;
  rt::Connection skipConnection_;
  rt::Connection orvelLinkConnection_;
};

}  // namespace game
