#include "game/UI/Widgets/NinjaArm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/PlayerData.h"

namespace game {
namespace {

// A segment is drawn only while it is stretched beyond this; shorter it would be a smudge.
constexpr double kMinSegmentStretch = 0.2;

}  // namespace

NinjaArm::NinjaArm(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)),
      UPPERARM_LENGTH(SEGMENT_STAGE_LENGTH / scaleX()),
      FOREARM_LENGTH(SEGMENT_STAGE_LENGTH / scaleX()),
      handPlaceholder(std::make_shared<rt::DisplayObjectContainer>()) {
  handPlaceholder->setName("handplaceholder");
  addChild(handPlaceholder);
  // The arm follows the pointer: drawn where the last step put it, never trailing behind.
  setInterpolated(false);
}

NinjaArm::~NinjaArm() = default;

void NinjaArm::LoadPlayerData(const std::shared_ptr<PlayerData>& record, StickHost* level) {
  parentLevel = level;
  if (!record) {
    handInventory.reset();
    return;
  }
  // Aliasing: the record's own map, kept alive with the record, so that a kind the record drops
  // is gone from the hand too.
  handInventory = std::shared_ptr<Inventory>(record, &record->chopstickInventory);
  for (const auto& [kind, stick] : *handInventory) {
    if (stick) stick->parentLevel = level;
  }
}

rt::Point NinjaArm::SetArmPositionGlobal(double x, double y, const std::string& kind,
                                         const std::string& state) {
  const rt::Point local = globalToLocal({x, y});
  return localToGlobal(SetArmPosition(local.x, local.y, kind, state));
}

rt::Point NinjaArm::ReachGlobal(double x, double y) const {
  return localToGlobal(WithinReach(Vector::fromPoint(globalToLocal({x, y}))).ToPoint());
}

Vector NinjaArm::WithinReach(Vector hand) const {
  const double reach = UPPERARM_LENGTH + FOREARM_LENGTH;
  if (hand.length() >= reach) hand.ToLengthInPlace(reach - 1);
  return hand;
}

rt::Point NinjaArm::SetArmPosition(double x, double y, const std::string& kind,
                                   const std::string& state) {
  const double U = UPPERARM_LENGTH;
  const double F = FOREARM_LENGTH;
  const double w = F / (U + F);

  const Vector hand = WithinReach(Vector(x, y));
  const double d = hand.length();
  // 1 reaching straight up, 0.5 level with the shoulder, 0 straight down.
  const double straightness = 1 - Vector(0, -10).AngleBetween(hand) / 180;

  // Held within acos's domain: with unequal segments the reach can pass what the upper arm spans.
  const double bend = std::acos(std::clamp(d * w / U, -1.0, 1.0)) * 180 / std::numbers::pi;
  const double elbowAngle = bend + hand.Angle();
  Vector forearm = Vector::fromAngle(elbowAngle, F).InverseInPlace();
  // Right of the shoulder the elbow is mirrored across the shoulder-hand line, so that on both
  // sides it comes out below that line.
  if (x > 0) forearm.RotateInPlace(2 * (hand.Angle() - forearm.Angle()));
  Vector elbow = hand.Add(forearm);

  const double elbowDirection = elbow.Angle();
  const bool crossesBelow =
      x <= 0 ? elbowDirection < 90 : (elbowDirection > 90 && elbowDirection < 270);
  if (crossesBelow) {
    elbow = Vector(0, std::min(U, hand.length()));
  } else {
    // Reaching up straightens the arm; reaching down leaves it bent.
    const Vector onLine = elbow.ProjectOnto(hand);
    elbow.AddInPlace(onLine.Subtract(elbow).MultiplyInPlace(straightness));
  }

  LayOut(hand.ToPoint(), elbow.ToPoint());

  if (kind != currentHandType || state != currentHandState) {
    currentHandType = kind;
    currentHandState = state;
    SetStickType(kind, state);
  }
  handPlaceholder->setPosition(hand.x, hand.y);
  return hand.ToPoint();
}

void NinjaArm::LayOut(rt::Point hand, rt::Point elbow) {
  const Vector handV = Vector::fromPoint(hand);
  const Vector elbowV = Vector::fromPoint(elbow);
  const Vector lower = handV.Subtract(elbowV);
  double upperTurn = 0;

  if (const auto forearm = getChildByName("forearm")) {
    const double stretch = lower.length() / FOREARM_LENGTH;
    forearm->setPosition(hand.x, hand.y);
    // Unturned first, so that the stretch runs along the segment's own length.
    forearm->setRotation(0);
    forearm->setScaleX(stretch);
    forearm->setRotation(lower.Angle());
    forearm->setVisible(stretch > kMinSegmentStretch);
  }
  if (const auto upperarm = getChildByName("upperarm")) {
    const double stretch = elbowV.length() / UPPERARM_LENGTH;
    if (const auto shoulder = getChildByName("shouldercap")) {
      upperarm->setPosition(shoulder->x(), shoulder->y());
    }
    upperarm->setRotation(0);
    upperarm->setScaleX(stretch);
    upperarm->setRotation(elbowV.Angle());
    upperarm->setVisible(stretch > kMinSegmentStretch);
    upperTurn = upperarm->rotation();
  } else {
    upperTurn = elbowV.Angle();
  }
  if (const auto shoulder = getChildByName("shouldercap")) shoulder->setRotation(upperTurn);
  if (const auto cap = getChildByName("elbowcap")) cap->setPosition(elbow.x, elbow.y);
  if (const auto cap = getChildByName("wristcap")) cap->setPosition(hand.x, hand.y);
}

void NinjaArm::SetStickType(const std::string& kind, const std::string& state) {
  currentHand = StickOfType(kind);
  handPlaceholder->removeChildren();
  if (!currentHand) return;
  currentHand->SetStickState(state);
  handPlaceholder->addChild(currentHand);
}

void NinjaArm::SetStickState(const std::string& state) {
  if (currentHand) currentHand->SetStickState(state);
}

std::shared_ptr<ChopStick> NinjaArm::StickOfType(const std::string& kind) const {
  if (!handInventory) return nullptr;
  const auto found = handInventory->find(kind);
  return found == handInventory->end() ? nullptr : found->second;
}

}  // namespace game
