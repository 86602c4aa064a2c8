/*
 * Sets the figures that make a bug a ladybug, and in MakeBoss the faster ones of a boss.
 */
#include "game/Entities/Bugs/Ladybug.h"

#include "game/Vandrelle.h"

namespace game {

Ladybug::Ladybug() {
  bugType = BUGTYPE_LADYBUG;
  MakeCirclingClips("Bug_Ladybug_Moving", "Bug_Ladybug_Captured", "Bug_Ladybug_Falling",
                    "Bug_Ladybug_Dead", Vandrelle::SOUND_BUG_LADYBUG_BUZZ);
  manueverability = 6;
  overAdjustment = 0;
  maxSpeed = 6;
  currentSpeed = 6;
  maxIdle = 0;
  idleRotation = 0;
  bugTastiness = 1;
  changeDirectionChance = 0.05;
  SetUpSpecies(Scale, STATE_MOVING, {-20, -30, 40, 60});
}

void Ladybug::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                       uint32_t lootQty) {
  // The base call comes first, then the ladybug's own figures are doubled, so a speed of 6 becomes
  // 12. The doubling builds on the current values, and a second call would double them again.
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 6;
  maxSpeed *= 2;
  currentSpeed *= 2;
  manueverability *= 2;
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
