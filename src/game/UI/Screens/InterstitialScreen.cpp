/*
 * Wires a screen's named buttons and labels to code for as long as the screen is on the display.
 * The constructor listens for joining and leaving the stage; a subclass attaches its handlers on
 * joining, and leaving clears the shared handler list, so handlers do not pile up over several
 * visits. Lookups by name give null for a missing child, and the helpers then do nothing. Ending
 * the campaign clears the list first, then reports the record, submits its score and makes a new
 * record.
 */
#include "game/UI/Screens/InterstitialScreen.h"

#include <utility>

#include "game/Animation/ClipResource.h"
#include "game/Branding/BrandingManager.h"
#include "game/Entities/PlayerData.h"
#include "game/Services/GameServices.h"
#include "game/Services/ProofKeeper.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/TextLabel.h"

namespace game {

InterstitialScreen::InterstitialScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  // The lambda calls the virtual method when the event arrives, after construction, so a
  // subclass's override runs. Events that name another object as their target are ignored.
  addedConnection_ = addEventListener(rt::EventType::AddedToStage, [this](rt::Event& event) {
    if (event.target == this) onAddedToStage(event);
  });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    if (event.target == this) onRemovedFromStage(event);
  });
}

InterstitialScreen::~InterstitialScreen() = default;

void InterstitialScreen::onAddedToStage(rt::Event& /*event*/) {}

void InterstitialScreen::onRemovedFromStage(rt::Event& /*event*/) {
  DetachHandlers();
}

rt::Button* InterstitialScreen::GetButton(const std::string& name) const {
  return dynamic_cast<rt::Button*>(findDescendantByName(name).get());
}

rt::TextLabel* InterstitialScreen::GetLabel(const std::string& name) const {
  return dynamic_cast<rt::TextLabel*>(findDescendantByName(name).get());
}

void InterstitialScreen::SwapUpAndDownLooks(rt::Button* button) {
  if (button == nullptr) return;
  // Held in a local because the next line overwrites the up look; swapping twice gives back the
  // first arrangement.
  auto up = button->upState();
  button->setUpState(button->downState());
  button->setDownState(std::move(up));
}

void InterstitialScreen::SetButtonCaption(rt::Button* button, const std::string& caption) {
  if (button == nullptr) return;
  for (const auto& look : {button->upState(), button->overState(), button->downState()}) {
    if (auto* label = dynamic_cast<rt::TextLabel*>(look.get())) label->setText(caption);
    if (auto* group = dynamic_cast<rt::DisplayObjectContainer*>(look.get())) {
      // Only direct children are searched; a label nested deeper in a look keeps its text.
      for (const auto& child : group->children()) {
        if (auto* label = dynamic_cast<rt::TextLabel*>(child.get())) label->setText(caption);
      }
    }
  }
}

void InterstitialScreen::AttachClick(const std::string& buttonName, std::function<void()> action) {
  rt::Button* button = GetButton(buttonName);
  if (button == nullptr) return;
  handlers_ += button->addEventListener(rt::EventType::Click,
                                        [run = std::move(action)](rt::Event&) { run(); });
}

void InterstitialScreen::AttachHandler(rt::Connection connection) {
  handlers_ += std::move(connection);
}

void InterstitialScreen::DetachHandlers() {
  handlers_.clear();
}

void InterstitialScreen::SetLabelText(const std::string& name, const std::string& text) const {
  if (rt::TextLabel* label = GetLabel(name)) label->setText(text);
}

void InterstitialScreen::AddSponsorMaterial(const std::string& sponsorKey) {
  BrandingManager::GetCurrentSponsorMaterial(this, sponsorKey);
}

void InterstitialScreen::UseIncomingAnimation(const std::string& className) {
  // Without a runtime or an asset library the screen keeps whatever incoming animation it had, as
  // it does when the asset cannot be made.
  if (!rt::Runtime::installed() || rt::Runtime::current().services().assets == nullptr) return;
  if (auto clip = rt::Runtime::current().assets().createAs<ClipResource>(className)) {
    SetIncomingAnimation(std::move(clip));
  }
}

void InterstitialScreen::SubmitScoreAndQuit(const PlayerData* record) {
  DetachHandlers();
  // The stretch of play in progress ends with the very record whose total is sent.
  if (auto* keeper = GameServices::Current().proofKeeper; keeper != nullptr && record != nullptr) {
    keeper->CampaignEnds(*record);
  }
  // The total is read here, before the new record is generated; the menu is passed on as a
  // callback and not opened by this method.
  Vandrelle::SubmitScore(record != nullptr ? record->GetTotalScore() : 0,
                         &Vandrelle::ShowMainMenuScreen);
  Vandrelle::GenerateNewPlayerData();
}

}  // namespace game
