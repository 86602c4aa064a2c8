#include "game/UI/Screens/CreditsScreen.h"

#include "game/Vandrelle.h"

namespace game {

CreditsScreen::CreditsScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& /*event*/) { onAddedToStage(); });
  removedConnection_ =
      addEventListener(rt::EventType::RemovedFromStage,
                       [this](rt::Event& /*event*/) { buttonConnections_.clear(); });
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::onAddedToStage() {
  buttonConnections_.clear();
  if (auto back = findDescendantByName("backbutton")) {
    buttonConnections_ += back->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onBackClicked(event); });
  }
  if (auto link = findDescendantByName("OrvelLink")) {
    buttonConnections_ += link->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onOrvelLinkClicked(event); });
  }
}

void CreditsScreen::onBackClicked(rt::Event& /*event*/) {
  buttonConnections_.clear();
  HideScreen();
}

void CreditsScreen::onOrvelLinkClicked(rt::Event& /*event*/) {
  Vandrelle::GoToOrvel();
}

}  // namespace game
