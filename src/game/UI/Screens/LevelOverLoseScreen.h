#pragma once

#include <memory>

#include "game/UI/Screens/LevelOverScreen.h"

namespace game {

class PlayerData;

// The day is lost: the day's results, which never enter the game's record. Leads to the same day
// again from the progress saved at its start, or ends the campaign with a score submission.
class LevelOverLoseScreen : public LevelOverScreen {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Over_Lose_Screen";
  static constexpr const char* TRANSITION_CLASS = "Level_Over_Lose_Screen_Transition";

  // The day's working copy as the day ended, set by the level before the controller shows the
  // screen.
  static std::shared_ptr<PlayerData> playerData;

  explicit LevelOverLoseScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelOverLoseScreen() override;

  void onAddedToStage(rt::Event& event) override;

  void onRetryButtonClick();

 protected:
  [[nodiscard]] PlayerData* DayRecord() const override { return playerData.get(); }
};

}  // namespace game
