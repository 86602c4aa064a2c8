#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Timeline.h"

namespace game {

class PlayerData;
class StickHost;

// The row of stick buttons, one per kind, with the quantity of each special stick beside it. A
// button shows while its kind is held and not in hand; clicking it (or its key on the level)
// picks the kind. The asset Chopstick_Bandolier provides the buttons normal, shockstick,
// boomstick, stickystick and dimmak, the labels <kind>quantity (normalstickquantity for the
// normal stick) and the mark inhandmarker, which frames the empty pocket of the stick in hand.
class ChopstickBandolier : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Chopstick_Bandolier";
  static constexpr const char* IN_HAND_MARKER = "inhandmarker";

  using ButtonMap = std::map<std::string, std::shared_ptr<rt::DisplayObject>>;

  explicit ChopstickBandolier(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~ChopstickBandolier() override;

  // Starts afresh from the record: every button hidden, then the kinds held enabled, the
  // quantities shown and the normal stick picked. The level then picks the day's stick.
  void LoadPlayerData(const std::shared_ptr<PlayerData>& record, StickHost* level);
  // Shows the kind's button as one to pick, even when the kind is in hand (callers do not enable
  // the kind in hand).
  void EnableStickType(const std::string& kind);
  // Hides an enabled kind's button for good; nothing for a kind not enabled.
  void DisableStickType(const std::string& kind);
  // Makes the kind the one in hand, if it is enabled and its stick has fuel; the select sound
  // plays either way.
  void PickStick(const std::string& kind);
  // The record's quantity of each special kind into its label, "-" for none.
  void ShowStickQuantity();

  // The button of a kind, or null.
  [[nodiscard]] std::shared_ptr<rt::DisplayObject> ButtonFor(const std::string& kind) const;
  // The quantity label of a kind, or null.
  [[nodiscard]] std::shared_ptr<rt::DisplayObject> QuantityLabelFor(const std::string& kind) const;

  // A kind is in at most one of them.
  ButtonMap enabledSticks;
  ButtonMap disabledSticks;
  StickHost* parentLevel = nullptr;

 private:
  // Puts the in-hand mark on the pocket of the picked button.
  void MarkPocketInHand(const rt::DisplayObject& pocket) const;

  std::shared_ptr<PlayerData> record_;
  std::vector<rt::Connection> buttonConnections_;
};

}  // namespace game
