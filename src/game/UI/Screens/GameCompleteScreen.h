#pragma once

#include <memory>

#include "game/UI/Screens/InterstitialScreen.h"

namespace game {

class PlayerData;

// After the last day: the campaign's total score, back to the main menu or a score submission.
// It takes its own copy of the record as it joins the display, before the controller replaces
// the record with a new game.
class GameCompleteScreen : public InterstitialScreen {
 public:
  static constexpr const char* ASSET_CLASS = "Game_Complete_Screen";

  explicit GameCompleteScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~GameCompleteScreen() override;

  void onAddedToStage(rt::Event& event) override;

  void onPlayButtonClick();
  void onSubmitScoreButtonClick();

  // The copy of the finished campaign's record; null until the screen has joined the display.
  std::unique_ptr<PlayerData> playerData;
};

}  // namespace game
