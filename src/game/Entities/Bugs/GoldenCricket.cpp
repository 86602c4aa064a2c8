/*
 * Sets up a bug that hops between fixed edges by replacing two parts of the shared flight.
 * chooseNewTargetPoint picks an edge, a point on it and the resting rotation; DoTargetedMove lets
 * the base steer and applies that rotation once the target is reached.
 */
#include "game/Entities/Bugs/GoldenCricket.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/platform/Random.h"

namespace game {

GoldenCricket::GoldenCricket() {
  bugType = BUGTYPE_GOLDENCRICKET;
  MakeClip(STATE_IDLE, "Cricket_Idle", Vandrelle::SOUND_BUG_GOLDENCRICKET_BUZZ);
  MakeClip(STATE_MOVING, "Cricket_Moving", Vandrelle::SOUND_BUG_GOLDENCRICKET_MOVE);
  MakeClip(STATE_INCOMING, "Cricket_Moving");
  MakeClip(STATE_CAPTURED, "Cricket_Captured");
  MakeClip(STATE_BOSSDEAD, "Cricket_Captured");
  MakeClip(STATE_FALLING, "Cricket_Falling");
  MakeClip(STATE_DEADONTABLE, "Cricket_Dead");
  MakeClip(STATE_EATEN, "Cricket_Dead");
  manueverability = 360;
  overAdjustment = 0;
  maxSpeed = 150;
  currentSpeed = 150;
  maxIdle = 500;
  idleRotation = 0;
  bugTastiness = 20;
  changeDirectionChance = 0.01;
  shouldDoTargetedMove = true;
  isIgnoredByFrog = true;
  SetUpSpecies(Scale, STATE_IDLE, {-17.5, -10, 35, 20});
}

void GoldenCricket::MakeBoss(double health, const std::string& lootType,
                             const std::string& lootString, uint32_t lootQty) {
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 25;
  // Its top speed stays: once a slowing ends it hops at maxSpeed.
  currentSpeed = 200;
  maxIdle = 150;
  // The timer already holds the old length, so it is changed along with maxIdle.
  if (idleTimer) idleTimer->durationMS = 150;
  PrepAnimations(Scale);
  SetState(bugState);
}

void GoldenCricket::chooseNewTargetPoint() {
  rt::Random& random = rt::Runtime::current().random();
  // The 6 must match the size of kEdges, and min keeps the index inside it. Draws of 0.5 and 0.5
  // give index 3, the edge at x 560, and y 27 + 101.5 = 128.5, with rotation 270.
  const auto index =
      std::min(kEdges.size() - 1, static_cast<std::size_t>(std::floor(random.next() * 6)));
  const WindowEdge& edge = kEdges[index];
  const double along = edge.from + random.next() * edge.span;
  targetPoint = edge.isVertical ? rt::Point{edge.fixed, along} : rt::Point{along, edge.fixed};
  moveStopRotation = edge.stopRotation;
}

void GoldenCricket::DoTargetedMove() {
  // The base turns the bug along its path and clears targetPoint on arrival, so the resting
  // rotation must be set after it.
  Bug::DoTargetedMove();
  // Resting, it faces away from the edge it sits on.
  if (!targetPoint) setRotation(moveStopRotation);
}

}  // namespace game
