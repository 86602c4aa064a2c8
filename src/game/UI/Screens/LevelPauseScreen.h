#pragma once

#include <memory>

#include "game/UI/Screens/InterstitialScreen.h"
#include "game/UI/SoundButtonLook.h"

namespace game {

// What the pause screen needs of the day it lies over: the level play screen implements it, and
// resuming hides the pause screen through the controller and lets the day run on.
class PausableLevel {
 public:
  virtual ~PausableLevel() = default;
  virtual void onUnPauseLevel() = 0;
};

// The pause screen over a running day: resume (also Escape), quit to the main menu, restart the
// day, and the sound, render quality and tutorial settings. The level stays beneath, paused.
class LevelPauseScreen : public InterstitialScreen {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Pause_Screen";

  explicit LevelPauseScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelPauseScreen() override;

  void onAddedToStage(rt::Event& event) override;

  void onResumeButtonClick();
  void onQuitButtonClick();
  void onRestartLevelButtonClick();
  void onSoundButtonClick();
  void onGraphicsButtonClick();
  void onTutorialButtonClick();
  void onStageKeyUp(rt::Event& event);

 private:
  std::unique_ptr<SoundButtonLook> soundLook_;
};

}  // namespace game
