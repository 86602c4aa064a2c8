#include "game/UI/Screens/LevelOverWinScreen.h"

#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {

std::shared_ptr<PlayerData> LevelOverWinScreen::playerData;

LevelOverWinScreen::LevelOverWinScreen(std::shared_ptr<const rt::Timeline> timeline)
    : LevelOverScreen(std::move(timeline)) {
  UseIncomingAnimation(TRANSITION_CLASS);
  AddSponsorMaterial(Vandrelle::LEVEL_OVER_WIN_SCREEN);
}

LevelOverWinScreen::~LevelOverWinScreen() = default;

void LevelOverWinScreen::onAddedToStage(rt::Event& /*event*/) {
  if (playerData) playerData->CalculateLevelScore();
  UpdatePetLevelDisplay();
  // The game's record takes over the day's results; the next save is the shop's.
  if (playerData && Vandrelle::playerData) Vandrelle::playerData->UpdatePlayerData(*playerData);
  AttachClick("continuebutton", [this] { onContinueButtonClick(); });
  AttachClick("submitandquitbutton", [this] { onSubmitAndQuitButtonClick(); });
  FillResultLabels();
}

void LevelOverWinScreen::onContinueButtonClick() {
  Vandrelle::PlayCurrentShop();
}

}  // namespace game
