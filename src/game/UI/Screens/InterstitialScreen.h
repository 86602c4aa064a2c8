#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/UI/Screen.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace rt {
class Button;
class TextLabel;
}  // namespace rt

namespace game {

class PlayerData;

// What the screens between and after days share: they attach their button handlers when they
// join the display and drop every one of them when they leave, show the current sponsor's logo
// for their key, and may end the campaign by submitting a score.
class InterstitialScreen : public Screen {
 public:
  explicit InterstitialScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~InterstitialScreen() override;

  // Reactions to joining and leaving the display. Leaving detaches every handler.
  virtual void onAddedToStage(rt::Event& event);
  virtual void onRemovedFromStage(rt::Event& event);

  // The named descendants of the screen's content, or null.
  [[nodiscard]] rt::Button* GetButton(const std::string& name) const;
  [[nodiscard]] rt::TextLabel* GetLabel(const std::string& name) const;

  // Exchanges the up and down looks: a two-state toggle shows its state in its resting look.
  static void SwapUpAndDownLooks(rt::Button* button);
  // Writes `caption` into every text label of the button's looks.
  static void SetButtonCaption(rt::Button* button, const std::string& caption);

 protected:
  // Runs `action` on each click of the named button until the handlers are detached.
  void AttachClick(const std::string& buttonName, std::function<void()> action);
  // Keeps a handler of another object (the stage's key handler) with the button handlers.
  void AttachHandler(rt::Connection connection);
  void DetachHandlers();
  [[nodiscard]] bool HasHandlers() const { return !handlers_.empty(); }

  // Sets the named label's text, when the label exists.
  void SetLabelText(const std::string& name, const std::string& text) const;

  // Puts the current sponsor's material for `sponsorKey` on this screen (taking it from an older
  // instance of the same screen).
  void AddSponsorMaterial(const std::string& sponsorKey);
  // Plays the asset `className` before the screen is added, when the library has it.
  void UseIncomingAnimation(const std::string& className);

  // Ends the campaign: the buttons go dead first (so a second click neither submits twice nor
  // goes on), the leaderboard opens with the score and leads to the main menu when closed, and a
  // new record replaces the saved progress.
  // Submits the total of `record` (0 without one) and starts a new game.
  void SubmitScoreAndQuit(const PlayerData* record);

 private:
  rt::ConnectionList handlers_;
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
};

}  // namespace game
