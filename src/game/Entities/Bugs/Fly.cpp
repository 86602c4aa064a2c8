/*
 * Gives the fly its clips and numbers for circling flight and makes its boss form by doubling
 * them.
 */
#include "game/Entities/Bugs/Fly.h"

#include "game/Vandrelle.h"

namespace game {

Fly::Fly() {
  bugType = BUGTYPE_FLY;
  MakeCirclingClips("Bug_Fly_Moving", "Bug_Fly_Captured", "Bug_Fly_Falling", "Bug_Fly_Dead",
                    Vandrelle::SOUND_BUG_FLY_BUZZ);
  manueverability = 7;
  overAdjustment = 0;
  maxSpeed = 6;
  currentSpeed = 6;
  maxIdle = 0;
  idleRotation = 0;
  bugTastiness = 3;
  changeDirectionChance = 0.1;
  SetUpSpecies(Scale, STATE_MOVING, {-20, -10, 40, 20});
}

void Fly::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                   uint32_t lootQty) {
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 6;
  // Doubling speed and turn together keeps the circle's size: 12 units at 14 degrees still gives a
  // radius near 49.
  maxSpeed *= 2;
  currentSpeed *= 2;
  manueverability *= 2;
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
