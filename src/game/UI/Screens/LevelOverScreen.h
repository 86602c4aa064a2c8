#pragma once

#include <memory>

#include "game/UI/Screens/InterstitialScreen.h"

namespace game {

class PlayerData;

// What the day-won and day-lost screens share: the day's results read from the day's working
// copy of the record (each screen keeps its own static copy, set by the level before the screen
// is shown), the pets' levels and tokens, and the submit-and-quit button.
class LevelOverScreen : public InterstitialScreen {
 public:
  // The result labels and, per pet kind, its level label and token clip.
  static constexpr const char* LABEL_GOLD_EARNED = "goldearned";
  static constexpr const char* LABEL_PET_LEVEL_SUM = "petlevelsum";
  static constexpr const char* LABEL_BOSS_KILLS = "bosskills";
  static constexpr const char* LABEL_LEVEL_SCORE = "levelscore";
  static constexpr const char* LABEL_TOTAL_SCORE = "totalscore";

  explicit LevelOverScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelOverScreen() override;

  // Every pet shown as not owned, then each pet of the day's copy with its level and condition.
  void UpdatePetLevelDisplay();
  void onSubmitAndQuitButtonClick();

 protected:
  // The day's working copy that this screen shows; null when the level set none.
  [[nodiscard]] virtual PlayerData* DayRecord() const = 0;
  // The result labels, from the day's copy after its score is counted.
  void FillResultLabels();
};

}  // namespace game
