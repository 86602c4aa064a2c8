/*
 * Runs the main menu: the constructor brings the toggle buttons into step with their settings, and
 * every arrival on the stage wires the buttons by name. Each click handler hands its work to the
 * static functions of Vandrelle, which hold the game's state, and then refreshes the look or label
 * it changed. Button listeners live in one connection list that is emptied on removal, so they
 * work only while the menu is on the stage.
 */
#include "game/UI/Screens/MainMenuScreen.h"

#include <string>

#include "game/Branding/BrandingManager.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Widgets/KeptFilesNotice.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/display/Button.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/DebugLog.h"

namespace game {

namespace {

constexpr const char* kPlayButton = "playbutton";
constexpr const char* kInstructionsButton = "instructionsbutton";
constexpr const char* kCreditsButton = "creditsbutton";
constexpr const char* kSoundButton = "soundbutton";
constexpr const char* kGraphicsButton = "graphicsbutton";
constexpr const char* kTutorialButton = "tutorialbutton";
constexpr const char* kQuitButton = "quitbutton";
constexpr const char* kGraphicsText = "graphicstext";

}  // namespace

MainMenuScreen::MainMenuScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  soundKey = Vandrelle::SOUND_MAIN_MENU_MUSIC;
  shouldLoopSound = true;
  addSponsorMaterial();
  soundLook_ = std::make_unique<SoundButtonLook>(button(kSoundButton).get());
  // The looks are matched to the stored setting once, here. After that each click flips the
  // setting and the looks together, so the two stay in step.
  if (Vandrelle::GetHasFinishedTutorial()) {
    if (auto tutorial = button(kTutorialButton)) SwapButtonLooks(*tutorial);
  }
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& /*event*/) { onAddedToStage(); });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                        [this](rt::Event& /*event*/) { onRemovedFromStage(); });
}

MainMenuScreen::~MainMenuScreen() = default;

void MainMenuScreen::addSponsorMaterial() {
  BrandingManager::GetCurrentSponsorMaterial(this, Vandrelle::MAIN_MENU_SCREEN);
}

std::shared_ptr<rt::Button> MainMenuScreen::button(const char* name) const {
  // The result is null both when no child has this name and when the child is not a button, so
  // callers test it before use.
  return std::dynamic_pointer_cast<rt::Button>(findDescendantByName(name));
}

void MainMenuScreen::SwapButtonLooks(rt::Button& button) {
  // Both looks are read before either is set; otherwise the second setter would get back the look
  // just written. A second call restores the first arrangement.
  auto up = button.upState();
  auto down = button.downState();
  button.setUpState(down);
  button.setDownState(up);
}

void MainMenuScreen::onAddedToStage() {
  if (auto text = std::dynamic_pointer_cast<rt::TextLabel>(findDescendantByName(kGraphicsText))) {
    text->setMouseEnabled(false);
    if (stage() != nullptr) text->setText(rt::StageQualityName(stage()->quality()));
  }
  // Emptied before wiring, so that a repeated arrival cannot leave two handlers on one button,
  // which would flip a toggle twice for one click.
  buttonConnections_.clear();
  const auto attach = [this](const char* name, void (MainMenuScreen::*handler)(rt::Event&)) {
    // A button that the layout lacks is passed over, and the others are still wired.
    if (auto target = findDescendantByName(name)) {
      buttonConnections_ += target->addEventListener(
          rt::EventType::Click, [this, handler](rt::Event& event) { (this->*handler)(event); });
    }
  };
  attach(kPlayButton, &MainMenuScreen::onPlayClicked);
  attach(kCreditsButton, &MainMenuScreen::onCreditsClicked);
  attach(kInstructionsButton, &MainMenuScreen::onInstructionsClicked);
  attach(kSoundButton, &MainMenuScreen::onSoundClicked);
  attach(kGraphicsButton, &MainMenuScreen::onGraphicsClicked);
  attach(kTutorialButton, &MainMenuScreen::onTutorialClicked);
  attach(kQuitButton, &MainMenuScreen::onQuitClicked);
  if (auto notice = KeptFilesNotice::ForNewlyKeptFiles()) addChild(std::move(notice));
}

void MainMenuScreen::onRemovedFromStage() {
  buttonConnections_.clear();
}

void MainMenuScreen::onPlayClicked(rt::Event& /*event*/) {
  const PlayerData* record = Vandrelle::playerData.get();
  // A game counts as begun once it is past level index 0 or stands in a shop. Index 0 with atShop
  // set therefore still leads to the continue screen, while index 0 without it starts afresh.
  if (record != nullptr && (record->currentLevelIndex > 0 || record->atShop)) {
    rt::Runtime::current().log().write("SHOW CONTINUE");
    Vandrelle::ShowContinueScreen();
    return;
  }
  Vandrelle::GenerateNewPlayerData();
  // Read again through Vandrelle, not through the pointer taken above, because the line before has
  // generated new data.
  if (Vandrelle::playerData && Vandrelle::playerData->atShop) {
    Vandrelle::PlayCurrentShop();
  } else {
    Vandrelle::PlayCurrentLevel();
  }
}

void MainMenuScreen::onCreditsClicked(rt::Event& /*event*/) {
  Vandrelle::ShowCreditScreen();
}

void MainMenuScreen::onInstructionsClicked(rt::Event& /*event*/) {
  Vandrelle::ShowInstructionsScreen();
}

void MainMenuScreen::onSoundClicked(rt::Event& /*event*/) {
  Vandrelle::ToggleSound();
  soundLook_->ShowSoundState();
}

void MainMenuScreen::onGraphicsClicked(rt::Event& /*event*/) {
  rt::Stage* current = stage();
  // The runtime's stage stands in when the menu itself is on none; with neither, the click does
  // nothing.
  if (current == nullptr) current = rt::Runtime::current().stage();
  if (current == nullptr) return;
  const std::string name = Vandrelle::ToggleQuality(*current);
  if (auto text = std::dynamic_pointer_cast<rt::TextLabel>(findDescendantByName(kGraphicsText))) {
    text->setText(name);
  }
}

void MainMenuScreen::onQuitClicked(rt::Event& /*event*/) {
  buttonConnections_.clear();
  Vandrelle::QuitGame();
}

void MainMenuScreen::onTutorialClicked(rt::Event& /*event*/) {
  Vandrelle::SetHasFinishedTutorial(!Vandrelle::GetHasFinishedTutorial());
  if (auto tutorial = button(kTutorialButton)) SwapButtonLooks(*tutorial);
}

}  // namespace game
