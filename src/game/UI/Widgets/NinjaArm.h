#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/Animation/ClipResource.h"
#include "game/Utils/Vector.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Geometry2D.h"
#include "runtime/display/Timeline.h"

namespace game {

class ChopStick;
class PlayerData;
class StickHost;

// The ninja's two-segment arm, reaching from a fixed shoulder (its origin) to the hand point and
// holding the stick in hand over itself. Its artwork (the asset Ninja_Arm_Whole) provides the
// children upperarm, shouldercap, forearm, elbowcap and wristcap; the arm lays them out each frame
// and switches the hand when the stick kind or the hand state changes.
class NinjaArm : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Ninja_Arm_Whole";
  // Both segments are this long on the stage.
  static constexpr double SEGMENT_STAGE_LENGTH = 240;

  using Inventory = std::map<std::string, std::shared_ptr<ChopStick>>;

  explicit NinjaArm(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NinjaArm() override;

  // Takes the record's chopstick inventory as the hand's (the same map, not a copy) and gives the
  // level to every stick in it. Called again when sticks are added during the day.
  void LoadPlayerData(const std::shared_ptr<PlayerData>& record, StickHost* level);
  // SetArmPosition for a stage point; returns the hand point reached, on the stage.
  rt::Point SetArmPositionGlobal(double x, double y, const std::string& kind,
                                 const std::string& state);
  // Where the hand can get on its way to the stage point (x, y): the point itself within the
  // arm's reach, else the point 1 unit short of full reach in the same direction.
  [[nodiscard]] rt::Point ReachGlobal(double x, double y) const;
  // Lays the arm out for the hand point (x, y) in the arm's coordinates, switches the hand if the
  // kind or state changed, and returns the hand point actually reached.
  rt::Point SetArmPosition(double x, double y, const std::string& kind, const std::string& state);
  // Puts the inventory's stick of the kind into the hand, in the state; no stick when the kind
  // is not held.
  void SetStickType(const std::string& kind, const std::string& state);
  // The state for the stick in hand.
  void SetStickState(const std::string& state);

  // The inventory's stick of the kind, or null.
  [[nodiscard]] std::shared_ptr<ChopStick> StickOfType(const std::string& kind) const;

  // In the arm's own units: the stage length divided by the arm's horizontal scale at creation.
  double UPPERARM_LENGTH;
  double FOREARM_LENGTH;
  std::string currentHandType;
  std::string currentHandState;
  std::shared_ptr<ChopStick> currentHand;
  // The level record's own map once loaded (it keeps the record alive); null before.
  std::shared_ptr<Inventory> handInventory;
  // The topmost child; the stick in hand is its only child.
  std::shared_ptr<rt::DisplayObjectContainer> handPlaceholder;
  StickHost* parentLevel = nullptr;

 private:
  // The hand point (arm's coordinates) held within the arm's reach.
  [[nodiscard]] Vector WithinReach(Vector hand) const;
  void LayOut(rt::Point hand, rt::Point elbow);
};

}  // namespace game
