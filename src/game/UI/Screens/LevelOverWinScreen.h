#pragma once

#include <memory>

#include "game/UI/Screens/LevelOverScreen.h"

namespace game {

class PlayerData;

// The day is won: the day's results, and the point where they enter the game's record. Leads on
// to the shop, or ends the campaign with a score submission.
class LevelOverWinScreen : public LevelOverScreen {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Over_Win_Screen";
  static constexpr const char* TRANSITION_CLASS = "Level_Over_Win_Screen_Transition";

  // The day's working copy, set by the level before the controller shows the screen; the pets
  // that lay dead on the table are already gone from it.
  static std::shared_ptr<PlayerData> playerData;

  explicit LevelOverWinScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelOverWinScreen() override;

  void onAddedToStage(rt::Event& event) override;

  void onContinueButtonClick();
  // Whether the day just won is the campaign's last (the continue button then ends it).
  [[nodiscard]] static bool IsLastDay();

 protected:
  [[nodiscard]] PlayerData* DayRecord() const override { return playerData.get(); }
};

}  // namespace game
