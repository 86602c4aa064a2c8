#pragma once

#include <memory>

#include "game/UI/Screens/InterstitialScreen.h"

namespace game {

// Offered from the main menu when saved progress exists: carry on where the record stands (the
// shop it was saved at, or the day it was saved before), or throw it away and start day 1.
class LevelContinueScreen : public InterstitialScreen {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Continue_Screen";

  explicit LevelContinueScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelContinueScreen() override;

  void onAddedToStage(rt::Event& event) override;

  void onContinueButtonClick();
  void onRestartButtonClick();

 private:
  static void PlayWhereTheRecordStands();
};

}  // namespace game
