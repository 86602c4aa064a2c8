/*
 * Copies the finished campaign's record when the screen joins the display, scores the last day on
 * the copy if that is still due, and shows the total. A score submission then works from the copy
 * too.
 */
#include "game/UI/Screens/GameCompleteScreen.h"

#include <string>
#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {

GameCompleteScreen::GameCompleteScreen(std::shared_ptr<const rt::Timeline> timeline)
    : InterstitialScreen(std::move(timeline)) {
  AddSponsorMaterial(Vandrelle::GAME_COMPLETE_SCREEN);
}

GameCompleteScreen::~GameCompleteScreen() = default;

void GameCompleteScreen::onAddedToStage(rt::Event& /*event*/) {
  AttachClick("playbutton", [this] { onPlayButtonClick(); });
  AttachClick("submitscorebutton", [this] { onSubmitScoreButtonClick(); });
  Vandrelle::SetHasFinishedTutorial(true);
  // A new record at each joining: UpdatePlayerData adds the source's kill counts to those already
  // present, so refilling the old copy would count them twice.
  playerData = std::make_unique<PlayerData>();
  if (Vandrelle::playerData) playerData->UpdatePlayerData(*Vandrelle::playerData);
  // Nothing changes when the last day's score is already counted.
  playerData->CalculateLevelScore();
  SetLabelText("totalscore", std::to_string(playerData->GetTotalScore()));
}

void GameCompleteScreen::onPlayButtonClick() {
  Vandrelle::ShowMainMenuScreen();
}

void GameCompleteScreen::onSubmitScoreButtonClick() {
  // The screen keeps ownership of the copy; only a plain pointer is passed.
  SubmitScoreAndQuit(playerData.get());
}

}  // namespace game
