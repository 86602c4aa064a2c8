#include "game/UI/Screens/InstructionsScreen.h"

#include "game/Vandrelle.h"

namespace game {

InstructionsScreen::InstructionsScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& /*event*/) { onAddedToStage(); });
  removedConnection_ =
      addEventListener(rt::EventType::RemovedFromStage,
                       [this](rt::Event& /*event*/) { buttonConnections_.clear(); });
}

InstructionsScreen::~InstructionsScreen() = default;

void InstructionsScreen::onAddedToStage() {
  buttonConnections_.clear();
  if (auto back = findDescendantByName("backbutton")) {
    buttonConnections_ += back->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onBackClicked(event); });
  }
  if (auto play = findDescendantByName("playbutton")) {
    buttonConnections_ += play->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onPlayClicked(event); });
  }
}

void InstructionsScreen::onBackClicked(rt::Event& /*event*/) {
  buttonConnections_.clear();
  HideScreen();
}

void InstructionsScreen::onPlayClicked(rt::Event& /*event*/) {
  buttonConnections_.clear();
  HideScreen();
  Vandrelle::ShowLevelPlayScreen();
}

}  // namespace game
