/*
 * Finds one item's buttons and price label by name and keeps plain pointers to them, so an object
 * of this class must not outlive the layout.
 */
#include "game/UI/Screens/ShopItemButtons.h"

#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TextLabel.h"

namespace game {

ShopItemButtons::ShopItemButtons(const rt::DisplayObjectContainer& layout,
                                 const std::map<std::string, std::string>& buttonNames,
                                 const std::string& priceName) {
  for (const auto& [state, name] : buttonNames) {
    if (auto* button = dynamic_cast<rt::Button*>(layout.findDescendantByName(name).get())) {
      buttons_[state] = button;
    }
  }
  price_ = dynamic_cast<rt::TextLabel*>(layout.findDescendantByName(priceName).get());
}

void ShopItemButtons::ShowState(const std::string& state) {
  state_ = state;
  for (const auto& [buttonState, button] : buttons_) {
    button->setVisible(buttonState == state);
    button->setAlpha(1);
  }
}

void ShopItemButtons::ShowPrice(const std::string& price) {
  if (price_ != nullptr) price_->setText(price);
}

void ShopItemButtons::ShowAffordable(bool affordable) {
  // Call this after ShowState, which picks the button meant here and sets every alpha back to 1. A
  // state without a button is ignored.
  if (rt::Button* shown = Button(state_)) shown->setAlpha(affordable ? 1 : TOO_EXPENSIVE_ALPHA);
}

rt::Button* ShopItemButtons::Button(const std::string& state) const {
  auto it = buttons_.find(state);
  return it == buttons_.end() ? nullptr : it->second;
}

}  // namespace game
