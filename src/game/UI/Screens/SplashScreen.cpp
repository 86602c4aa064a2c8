/*
 * Plays the splashes as a chain of callbacks that ends in the main menu. Joining the stage builds
 * a black backdrop and asks for the sponsor's splash; its end, or its absence, starts the maker's
 * splash. The end of that one, a skip click or a missing asset merely sets done_, and the next
 * frame event sees the flag, clears the backdrop and opens the menu.
 */
#include "game/UI/Screens/SplashScreen.h"

#include "game/Branding/BrandingManager.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Shape.h"
#include "runtime/platform/DebugLog.h"

namespace game {

namespace {
constexpr double kStageWidth = 640;
constexpr double kStageHeight = 480;
}  // namespace

SplashScreen::SplashScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  listenForAdded();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::listenForAdded() {
  // stageConnection_ holds the added and the removed listener in turn, each handler arming the
  // other.
  stageConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onAddedToStage(event); });
}

std::shared_ptr<rt::DisplayObject> SplashScreen::sponsorSplashMaterial() {
  return BrandingManager::GetCurrentSponsorMaterial(backdrop_.get(), Vandrelle::SPLASH_SCREEN);
}

void SplashScreen::onAddedToStage(rt::Event& /*event*/) {
  stageConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                      [this](rt::Event& event) { onRemovedFromStage(event); });
  // Cleared on each entry, because the screen listens for the stage again after removal and a flag
  // left set would end the next run on its first frame.
  done_ = false;
  backdrop_ = std::make_shared<rt::DisplayObjectContainer>();
  auto black = std::make_shared<rt::Shape>();
  black->graphics().beginFill(0x000000);
  black->graphics().drawRect(0, 0, kStageWidth, kStageHeight);
  black->graphics().endFill();
  // The black shape goes in first as child 0, since the maker's splash is later inserted at index
  // 1.
  backdrop_->addChild(black);
  addChild(backdrop_);

  sponsorSplash_ = sponsorSplashMaterial();
  auto sponsorClip = std::dynamic_pointer_cast<ClipResource>(sponsorSplash_);
  if (!sponsorClip) {
    // No sponsor splash (or one that does not animate): the maker's splash comes at once.
    onSponsorSplashScreenDone();
    return;
  }
  sponsorClip->doneCallback = [this](ClipResource& clip) { onSponsorSplashScreenDone(&clip); };
}

void SplashScreen::onSponsorSplashScreenDone(ClipResource* /*clip*/) {
  // Also reached with no sponsor splash or with one that is not a clip, so the pointer and its
  // parent are checked before it is taken out.
  if (sponsorSplash_ && backdrop_ && sponsorSplash_->parent() == backdrop_.get()) {
    if (auto clip = std::dynamic_pointer_cast<rt::Clip>(sponsorSplash_)) clip->stop();
    backdrop_->removeChild(sponsorSplash_.get());
  }
  startDeveloperSplashScreen();
}

void SplashScreen::startDeveloperSplashScreen() {
  developerSplash_ = rt::Runtime::current().assets().createAs<ClipResource>(DEVELOPER_SPLASH_CLASS);
  // Attached before the null check: with the asset missing, this listener is still what carries
  // the player on to the menu.
  enterFrameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                           [this](rt::Event& event) { onEnterFrame(event); });
  if (!developerSplash_) {
    // A missing splash is skipped silently.
    done_ = true;
    return;
  }
  if (auto link = developerSplash_->findDescendantByName("OrvelLink")) {
    orvelLinkConnection_ = link->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onOrvelLinkClicked(event); });
  }
  if (auto skip = developerSplash_->findDescendantByName("skipbutton")) {
    skipConnection_ = skip->addEventListener(rt::EventType::Click,
                                             [this](rt::Event& event) { onSkipClicked(event); });
  }
  developerSplash_->doneCallback = [this](ClipResource& /*clip*/) {
    rt::Runtime::current().log().write("done");
    done_ = true;
  };
  developerSplash_->play();
  SoundManager::PlaySingle(Vandrelle::SOUND_SPLASH_SCREEN);
  // At the bottom of the backdrop's content, over its black ground.
  if (backdrop_) backdrop_->addChildAt(developerSplash_, 1);
}

void SplashScreen::onEnterFrame(rt::Event& /*event*/) {
  if (!done_) return;
  // Disconnected before the menu opens, so the change of screen happens once.
  enterFrameConnection_.disconnect();
  if (backdrop_) {
    removeChild(backdrop_.get());
    backdrop_.reset();
  }
  Vandrelle::ShowMainMenuScreen();
}

void SplashScreen::onSkipClicked(rt::Event& /*event*/) {
  skipConnection_.disconnect();
  if (developerSplash_) developerSplash_->stop();
  // Set directly, so that leaving does not depend on the stopped clip reaching its doneCallback.
  done_ = true;
}

void SplashScreen::onOrvelLinkClicked(rt::Event& /*event*/) {
  Vandrelle::GoToOrvel();
}

void SplashScreen::onRemovedFromStage(rt::Event& /*event*/) {
  skipConnection_.disconnect();
  orvelLinkConnection_.disconnect();
  listenForAdded();
}

}  // namespace game
