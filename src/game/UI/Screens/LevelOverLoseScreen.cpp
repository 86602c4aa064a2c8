/*
 * Shows a lost day's copy, scored on each arrival at the display, and leads to a retry of the
 * current day or to the shared submit-and-quit.
 */
#include "game/UI/Screens/LevelOverLoseScreen.h"

#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {

std::shared_ptr<PlayerData> LevelOverLoseScreen::playerData;

LevelOverLoseScreen::LevelOverLoseScreen(std::shared_ptr<const rt::Timeline> timeline)
    : LevelOverScreen(std::move(timeline)) {
  UseIncomingAnimation(TRANSITION_CLASS);
  AddSponsorMaterial(Vandrelle::LEVEL_OVER_LOSE_SCREEN);
}

LevelOverLoseScreen::~LevelOverLoseScreen() = default;

void LevelOverLoseScreen::onAddedToStage(rt::Event& /*event*/) {
  // The game's record keeps its state from the start of the day.
  if (playerData) playerData->CalculateLevelScore();
  UpdatePetLevelDisplay();
  AttachClick("retrybutton", [this] { onRetryButtonClick(); });
  AttachClick("submitandquitbutton", [this] { onSubmitAndQuitButtonClick(); });
  // Comes after CalculateLevelScore above, since this only reads the scores and does not count
  // them.
  FillResultLabels();
}

void LevelOverLoseScreen::onRetryButtonClick() {
  Vandrelle::PlayCurrentLevel();
}

}  // namespace game
