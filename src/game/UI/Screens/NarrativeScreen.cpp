#include "game/UI/Screens/NarrativeScreen.h"

namespace game {

NarrativeScreen::NarrativeScreen(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  // Told over the table, it has no controls: the presses go on reaching the table under it.
  setMouseEnabled(false);
  setMouseChildren(false);
  // Listens for the whole life of the clip: every showing plays once and then leaves.
  narrativeAddedConnection_ = addEventListener(
      rt::EventType::AddedToStage, [this](rt::Event& /*event*/) { onNarrativeAddedToStage(); });
}

NarrativeScreen::~NarrativeScreen() = default;

void NarrativeScreen::ShowScreen(rt::DisplayObjectContainer& container) {
  container.addChild(shared_from_this());
}

void NarrativeScreen::onContinueButtonClick(rt::Event& /*event*/) {}

void NarrativeScreen::onNarrativeAddedToStage() {
  shouldLoop = false;
  doneCallback = [](ClipResource& clip) {
    if (auto* parent = clip.parent()) parent->removeChild(&clip);
  };
}

}  // namespace game
