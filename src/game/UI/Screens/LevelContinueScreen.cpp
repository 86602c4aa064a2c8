/*
 * Sends the player from the two buttons to the shop or to the current day, as the game's record
 * says; restarting replaces the record first and then takes the same path.
 */
#include "game/UI/Screens/LevelContinueScreen.h"

#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"

namespace game {

LevelContinueScreen::LevelContinueScreen(std::shared_ptr<const rt::Timeline> timeline)
    : InterstitialScreen(std::move(timeline)) {}

LevelContinueScreen::~LevelContinueScreen() = default;

void LevelContinueScreen::onAddedToStage(rt::Event& /*event*/) {
  AttachClick("continuebutton", [this] { onContinueButtonClick(); });
  AttachClick("restartbutton", [this] { onRestartButtonClick(); });
}

void LevelContinueScreen::onContinueButtonClick() {
  rt::Runtime::current().log().write("CONTINUE");
  PlayWhereTheRecordStands();
}

void LevelContinueScreen::onRestartButtonClick() {
  rt::Runtime::current().log().write("RESTART");
  // Must come before the choice below, which reads the record that this call replaces.
  Vandrelle::GenerateNewPlayerData();
  // A new record is never at the shop, so this starts day 1.
  PlayWhereTheRecordStands();
}

void LevelContinueScreen::PlayWhereTheRecordStands() {
  // With no record at all the day branch is taken.
  if (Vandrelle::playerData && Vandrelle::playerData->atShop) {
    Vandrelle::PlayCurrentShop();
  } else {
    Vandrelle::PlayCurrentLevel();
  }
}

}  // namespace game
