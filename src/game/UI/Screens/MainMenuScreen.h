#pragma once

#include <memory>

#include "game/UI/Screen.h"
#include "game/UI/SoundButtonLook.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace rt {
class Button;
}  // namespace rt

namespace game {

// The main menu, made afresh at every visit. The sound and tutorial buttons are toggles: each
// shows its setting at rest by having its up and down looks exchanged while the setting is off
// (sound) or on (tutorial finished). The menu music loops while the menu is on the display, also
// under the credits and instructions that open over it.
class MainMenuScreen : public Screen {
 public:
  explicit MainMenuScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~MainMenuScreen() override;

  void onPlayClicked(rt::Event& event);
  void onCreditsClicked(rt::Event& event);
  void onInstructionsClicked(rt::Event& event);
  void onSoundClicked(rt::Event& event);
  void onGraphicsClicked(rt::Event& event);
  void onTutorialClicked(rt::Event& event);
  // Leaves the game from its menu, as the window's close button does.
  void onQuitClicked(rt::Event& event);

  // Exchanges the up and down looks of a toggle button.
  static void SwapButtonLooks(rt::Button& button);

 private:
  void onAddedToStage();
  void onRemovedFromStage();
  std::shared_ptr<rt::Button> button(const char* name) const;
  // The current sponsor's logo for the menu, added on top.
  void addSponsorMaterial();

  std::unique_ptr<SoundButtonLook> soundLook_;
  rt::ConnectionList buttonConnections_;
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
};

}  // namespace game
