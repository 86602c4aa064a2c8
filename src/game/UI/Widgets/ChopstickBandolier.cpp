/*
 * Keeps the stick buttons in step with the player's inventory and hands a pick on to the level.
 * LoadPlayerData stores the record and the level, wires the buttons and enables the kinds held;
 * EnableStickType and DisableStickType then move a button between the two maps. PickStick accepts
 * only a kind found in enabledSticks, whether the call comes from a click or from elsewhere.
 * Loading comes first: with neither a level nor a record, PickStick finds no stick and only plays
 * its sound.
 */
#include "game/UI/Widgets/ChopstickBandolier.h"

#include <array>
#include <utility>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Chopsticks/StickHost.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Widgets/ChopstickMeter.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/Event.h"
#include "runtime/display/TextLabel.h"

namespace game {
namespace {

struct Slot {
  const char* kind;
  // The button is named after the kind; the label is not always.
  const char* label;
};

// LoadPlayerData, QuantityLabelFor and ShowStickQuantity all walk this table, so a kind without a
// row gets no click handler and no count.
constexpr std::array<Slot, 5> kSlots = {{
    {ChopStick::STICKTYPE_NORMAL, "normalstickquantity"},
    {ChopStick::STICKTYPE_SHOCKSTICK, "shockstickquantity"},
    {ChopStick::STICKTYPE_BOOMSTICK, "boomstickquantity"},
    {ChopStick::STICKTYPE_STICKYSTICK, "stickystickquantity"},
    {ChopStick::STICKTYPE_DIMMAKSTICK, "dimmakquantity"},
}};

// An enabled button keeps alpha 1, which is why PickStick can later hide and show it by visibility
// alone.
void Show(rt::DisplayObject* button, bool shown) {
  if (button == nullptr) return;
  button->setVisible(shown);
  button->setAlpha(shown ? 1 : 0);
}

}  // namespace

ChopstickBandolier::ChopstickBandolier(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {}

ChopstickBandolier::~ChopstickBandolier() = default;

std::shared_ptr<rt::DisplayObject> ChopstickBandolier::ButtonFor(const std::string& kind) const {
  return getChildByName(kind);
}

std::shared_ptr<rt::DisplayObject> ChopstickBandolier::QuantityLabelFor(
    const std::string& kind) const {
  for (const Slot& slot : kSlots) {
    if (kind == slot.kind) return getChildByName(slot.label);
  }
  return nullptr;
}

void ChopstickBandolier::LoadPlayerData(const std::shared_ptr<PlayerData>& record,
                                        StickHost* level) {
  parentLevel = level;
  record_ = record;
  enabledSticks.clear();
  disabledSticks.clear();
  buttonConnections_.clear();
  for (const Slot& slot : kSlots) {
    const auto button = ButtonFor(slot.kind);
    if (!button) continue;
    Show(button.get(), false);
    buttonConnections_.push_back(button->addEventListener(
        rt::EventType::MouseOver,
        [](rt::Event& /*event*/) { SoundManager::PlaySingle(Vandrelle::SOUND_STICK_HOVER); }));
    // The click handler runs long after this loop, so it captures its own copy of the kind.
    const std::string kind = slot.kind;
    buttonConnections_.push_back(button->addEventListener(
        rt::EventType::Click, [this, kind](rt::Event& /*event*/) { PickStick(kind); }));
  }
  if (record) {
    // Only the keys count here: a kind whose stick is out of fuel still gets its button, and
    // PickStick turns it down later.
    for (const auto& [kind, stick] : record->chopstickInventory) EnableStickType(kind);
  }
  for (const Slot& slot : kSlots) {
    if (const auto label = QuantityLabelFor(slot.kind)) label->setMouseEnabled(false);
  }
  if (const auto marker = getChildByName(IN_HAND_MARKER)) marker->setMouseEnabled(false);
  ShowStickQuantity();
  // This must follow the enabling above, since PickStick refuses a kind that is not yet in
  // enabledSticks.
  PickStick(ChopStick::STICKTYPE_NORMAL);
}

void ChopstickBandolier::EnableStickType(const std::string& kind) {
  auto button = ButtonFor(kind);
  Show(button.get(), true);
  disabledSticks.erase(kind);
  // A kind without a button in the art is stored with null and can still be picked, so users of
  // the map check the pointer.
  enabledSticks[kind] = std::move(button);
}

void ChopstickBandolier::DisableStickType(const std::string& kind) {
  const auto found = enabledSticks.find(kind);
  if (found == enabledSticks.end()) return;
  Show(found->second.get(), false);
  disabledSticks[kind] = found->second;
  enabledSticks.erase(found);
}

void ChopstickBandolier::PickStick(const std::string& kind) {
  NinjaArm* arm = parentLevel != nullptr ? parentLevel->Arm() : nullptr;
  std::shared_ptr<ChopStick> stick;
  if (arm != nullptr) {
    // With an arm present its answer is final; the record is asked only when there is no arm.
    stick = arm->StickOfType(kind);
  } else if (record_) {
    if (const auto owned = record_->chopstickInventory.find(kind);
        owned != record_->chopstickInventory.end()) {
      stick = owned->second;
    }
  }
  if (enabledSticks.contains(kind) && stick && stick->fuelCurrent > 0) {
    // Showing every enabled button first puts the stick held until now back in its pocket; the
    // picked one is hidden after that.
    for (const auto& [enabledKind, button] : enabledSticks) {
      if (button) button->setVisible(true);
    }
    // The stick in hand is not shown in the bandolier; its empty pocket is marked instead.
    if (const auto& picked = enabledSticks.at(kind)) {
      picked->setVisible(false);
      MarkPocketInHand(*picked);
    }
    // The release comes before the level is told the new kind, while currentHand is still the old
    // stick.
    if (arm != nullptr && arm->currentHand) arm->currentHand->doRelease();
    if (parentLevel != nullptr) {
      parentLevel->SetCurrentStickType(kind);
      if (ChopstickMeter* meter = parentLevel->Meter()) {
        meter->setVisible(kind != ChopStick::STICKTYPE_NORMAL);
      }
    }
  }
  SoundManager::PlaySingle(Vandrelle::SOUND_STICK_SELECT);
}

void ChopstickBandolier::MarkPocketInHand(const rt::DisplayObject& pocket) const {
  if (const auto marker = getChildByName(IN_HAND_MARKER)) {
    marker->setPosition(pocket.x(), pocket.y());
    marker->setVisible(true);
  }
}

void ChopstickBandolier::ShowStickQuantity() {
  for (const Slot& slot : kSlots) {
    // The normal stick's label keeps what the artwork gives it.
    if (std::string(slot.kind) == ChopStick::STICKTYPE_NORMAL) continue;
    // A label that is absent or is not text gives null and is passed over.
    auto* label = dynamic_cast<rt::TextLabel*>(QuantityLabelFor(slot.kind).get());
    if (label == nullptr) continue;
    const uint32_t quantity = record_ ? record_->getStickQuantity(slot.kind) : 0;
    label->setText(quantity == 0 ? "-" : std::to_string(quantity));
  }
}

}  // namespace game
