#include "game/UI/Screens/LevelOverWinScreen.h"

#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

constexpr const char* kMessageLabel = "wonmessage";
constexpr const char* kLastDayMessage = "Well fought! That was the last day of your training.";
constexpr const char* kLastDayCaption = "Finish";

}  // namespace

std::shared_ptr<PlayerData> LevelOverWinScreen::playerData;

LevelOverWinScreen::LevelOverWinScreen(std::shared_ptr<const rt::Timeline> timeline)
    : LevelOverScreen(std::move(timeline)) {
  UseIncomingAnimation(TRANSITION_CLASS);
  AddSponsorMaterial(Vandrelle::LEVEL_OVER_WIN_SCREEN);
  // After the last day the game complete follows, not the shop: the texts say so.
  if (IsLastDay()) {
    SetLabelText(kMessageLabel, kLastDayMessage);
    SetButtonCaption(GetButton("continuebutton"), kLastDayCaption);
  }
}

bool LevelOverWinScreen::IsLastDay() {
  const PlayerData* record = Vandrelle::playerData.get();
  return record != nullptr && record->currentLevelIndex + 1 >= Vandrelle::levelsData.size();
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
