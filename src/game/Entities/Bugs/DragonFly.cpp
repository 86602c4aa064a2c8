/*
 * Sets up a bug that alternates between long straight darts and rests, using the shared steering
 * and idle timer. Its boss form is slower in flight at first but rests half as long.
 */
#include "game/Entities/Bugs/DragonFly.h"

#include "game/Vandrelle.h"

namespace game {

DragonFly::DragonFly() {
  bugType = BUGTYPE_DRAGONFLY;
  MakeClip(STATE_IDLE, "Bug_Dragonfly_Moving", Vandrelle::SOUND_BUG_DRAGONFLY_BUZZ);
  MakeClip(STATE_MOVING, "Bug_Dragonfly_Moving", Vandrelle::SOUND_BUG_DRAGONFLY_MOVE);
  MakeClip(STATE_INCOMING, "Bug_Dragonfly_Moving");
  MakeClip(STATE_CAPTURED, "Bug_Dragonfly_Captured");
  MakeClip(STATE_BOSSDEAD, "Bug_Dragonfly_Captured");
  MakeClip(STATE_FALLING, "Bug_Dragonfly_Falling");
  MakeClip(STATE_DEADONTABLE, "Bug_Dragonfly_Dead");
  MakeClip(STATE_EATEN, "Bug_Dragonfly_Dead");
  // A limit of 360 is more than the widest gap of 180, so it faces its target in one frame.
  manueverability = 360;
  overAdjustment = 0;
  maxSpeed = 100;
  currentSpeed = 100;
  maxIdle = 1000;
  idleRotation = 5;
  bugTastiness = 4;
  changeDirectionChance = 0.01;
  shouldDoTargetedMove = true;
  SetUpSpecies(Scale, STATE_IDLE, {-30, -10, 60, 20});
}

void DragonFly::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                         uint32_t lootQty) {
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 25;
  // Its top speed stays: once a slowing ends it flies at maxSpeed.
  currentSpeed = 50;
  maxIdle = 500;
  // The timer took its length from the old maxIdle in SetUpSpecies, so both must change together.
  if (idleTimer) idleTimer->durationMS = 500;
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
