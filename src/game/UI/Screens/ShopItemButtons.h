#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rt {
class Button;
class DisplayObjectContainer;
class TextLabel;
}  // namespace rt

namespace game {

// One item on the shop's shelves: its button for each item state (exactly one shown at a time)
// and its price tag. The buttons belong to the shop's layout; this only finds and shows them.
class ShopItemButtons {
 public:
  // A price too high for the purse dims the item's button to this.
  static constexpr double TOO_EXPENSIVE_ALPHA = 0.55;

  ShopItemButtons() = default;
  // `buttonNames` maps an item state to the name of its button in `layout`; `priceName` names the
  // price label. Names the layout lacks are left out.
  ShopItemButtons(const rt::DisplayObjectContainer& layout,
                  const std::map<std::string, std::string>& buttonNames,
                  const std::string& priceName);

  // Hides every button of the item, then shows the one of `state` (if the item has one).
  void ShowState(const std::string& state);
  // Writes the price tag.
  void ShowPrice(const std::string& price);
  // Dims the shown button when the purse cannot pay, and lights it again when it can.
  void ShowAffordable(bool affordable);

  // The button of a state, or null.
  [[nodiscard]] rt::Button* Button(const std::string& state) const;
  [[nodiscard]] const std::map<std::string, rt::Button*>& Buttons() const { return buttons_; }
  [[nodiscard]] const std::string& State() const { return state_; }

 private:
  std::map<std::string, rt::Button*> buttons_;
  rt::TextLabel* price_ = nullptr;
  std::string state_;
};

}  // namespace game
