#include "game/UI/Screens/InstructionsScreen.h"

#include "game/Vandrelle.h"

namespace game {

InstructionsScreen::InstructionsScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  buttons_.on("backbutton", [this](rt::Event& event) { onBackClicked(event); });
  buttons_.on("playbutton", [this](rt::Event& event) { onPlayClicked(event); });
  // Escape closes the scroll as its back button does.
  buttons_.onKey(rt::keys::kEscape, [this](rt::Event& event) { onBackClicked(event); });
}

InstructionsScreen::~InstructionsScreen() = default;

void InstructionsScreen::onBackClicked(rt::Event& /*event*/) {
  buttons_.detachAll();
  HideScreen();
}

void InstructionsScreen::onPlayClicked(rt::Event& /*event*/) {
  // Hide first: the level then comes over the main menu, without a save or the continue screen.
  buttons_.detachAll();
  HideScreen();
  Vandrelle::ShowLevelPlayScreen();
}

}  // namespace game
