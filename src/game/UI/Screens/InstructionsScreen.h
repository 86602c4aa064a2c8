#pragma once

#include <memory>

#include "game/UI/ButtonHandlers.h"
#include "game/UI/Screen.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// How to play, on a scroll over the main menu (made once, shown at every visit). Back returns to
// the menu under it; play starts the current day of the current record at once.
class InstructionsScreen : public Screen {
 public:
  explicit InstructionsScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~InstructionsScreen() override;

  void onBackClicked(rt::Event& event);
  void onPlayClicked(rt::Event& event);

 private:
  ButtonHandlers buttons_{*this};
};

}  // namespace game
