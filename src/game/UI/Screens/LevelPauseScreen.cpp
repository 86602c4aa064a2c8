/*
 * Lies over a paused day and passes each button on to the controller or to the level beneath. The
 * constructor matches the sound and tutorial looks to the current settings, and every visit
 * attaches the handlers anew and refreshes the quality name. Resuming goes through the level's own
 * onUnPauseLevel, so this code does not hide the screen itself. A click on a toggle changes the
 * setting first and what the screen shows of it second.
 */
#include "game/UI/Screens/LevelPauseScreen.h"

#include <string>
#include <utility>

#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"

namespace game {

LevelPauseScreen::LevelPauseScreen(std::shared_ptr<const rt::Timeline> timeline)
    : InterstitialScreen(std::move(timeline)) {
  AddSponsorMaterial(Vandrelle::LEVEL_PAUSE_SCREEN);
  // The resting look of each toggle shows the state it is in now.
  soundLook_ = std::make_unique<SoundButtonLook>(GetButton("soundbutton"));
  // Done once, at construction; afterwards the look follows only the swaps in
  // onTutorialButtonClick, so each change of the flag needs exactly one swap.
  if (Vandrelle::GetHasFinishedTutorial()) SwapUpAndDownLooks(GetButton("tutorialbutton"));
}

LevelPauseScreen::~LevelPauseScreen() = default;

void LevelPauseScreen::onAddedToStage(rt::Event& /*event*/) {
  rt::Stage* stage = this->stage();
  if (rt::TextLabel* graphicsText = GetLabel("graphicstext")) {
    // Lets clicks that land on the text reach what lies under it.
    graphicsText->setMouseEnabled(false);
    if (stage != nullptr) graphicsText->setText(rt::StageQualityName(stage->quality()));
  }
  AttachClick("resumebutton", [this] { onResumeButtonClick(); });
  AttachClick("quitbutton", [this] { onQuitButtonClick(); });
  AttachClick("restartlevelbutton", [this] { onRestartLevelButtonClick(); });
  AttachClick("soundbutton", [this] { onSoundButtonClick(); });
  AttachClick("graphicsbutton", [this] { onGraphicsButtonClick(); });
  AttachClick("tutorialbutton", [this] { onTutorialButtonClick(); });
  if (stage != nullptr) {
    // This listener sits on the stage, not on a child of the screen, so it is kept with the
    // handlers that are dropped on leaving.
    AttachHandler(stage->addEventListener(rt::EventType::KeyUp,
                                          [this](rt::Event& event) { onStageKeyUp(event); }));
    // Key releases reach the stage's listeners only when nothing else holds the focus.
    stage->setFocus(stage->shared_from_this());
  }
}

void LevelPauseScreen::onResumeButtonClick() {
  auto found = Vandrelle::screens.find(Vandrelle::LEVEL_PLAY_SCREEN);
  // Without a level play screen there is nothing to resume, and the click does nothing.
  if (found == Vandrelle::screens.end()) return;
  if (auto* level = dynamic_cast<PausableLevel*>(found->second.get())) level->onUnPauseLevel();
}

void LevelPauseScreen::onQuitButtonClick() {
  Vandrelle::ShowMainMenuScreen();
}

void LevelPauseScreen::onRestartLevelButtonClick() {
  Vandrelle::PlayCurrentLevel();
}

void LevelPauseScreen::onSoundButtonClick() {
  Vandrelle::ToggleSound();
  soundLook_->ShowSoundState();
}

void LevelPauseScreen::onGraphicsButtonClick() {
  rt::Stage* stage = this->stage();
  if (stage == nullptr) return;
  const std::string name = Vandrelle::ToggleQuality(*stage);
  SetLabelText("graphicstext", name);
}

void LevelPauseScreen::onTutorialButtonClick() {
  Vandrelle::SetHasFinishedTutorial(!Vandrelle::GetHasFinishedTutorial());
  SwapUpAndDownLooks(GetButton("tutorialbutton"));
}

void LevelPauseScreen::onStageKeyUp(rt::Event& event) {
  if (event.keyCode == rt::keys::kEscape) onResumeButtonClick();
}

}  // namespace game
