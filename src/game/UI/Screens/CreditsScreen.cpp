#include "game/UI/Screens/CreditsScreen.h"

#include "game/Vandrelle.h"

namespace game {

CreditsScreen::CreditsScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  buttons_.on("backbutton", [this](rt::Event& event) { onBackClicked(event); });
  buttons_.on("OrvelLink", [this](rt::Event& event) { onOrvelLinkClicked(event); });
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::onBackClicked(rt::Event& /*event*/) {
  buttons_.detachAll();
  HideScreen();
}

void CreditsScreen::onOrvelLinkClicked(rt::Event& /*event*/) { Vandrelle::GoToOrvel(); }

}  // namespace game
