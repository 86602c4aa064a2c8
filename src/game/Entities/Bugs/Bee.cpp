/*
 * Sets a circling bug's clips, buzz and flight numbers, and raises its speed and turning when it
 * becomes a boss.
 */
#include "game/Entities/Bugs/Bee.h"

#include "game/Vandrelle.h"

namespace game {

Bee::Bee() {
  bugType = BUGTYPE_BEE;
  MakeCirclingClips("Bug_Bee_Moving", "Bug_Bee_Captured", "Bug_Bee_Falling", "Bug_Bee_Dead",
                    Vandrelle::SOUND_BUG_BEE_BUZZ);
  manueverability = 3;
  overAdjustment = 0;
  maxSpeed = 8;
  currentSpeed = 8;
  maxIdle = 0;
  idleRotation = 0;
  bugTastiness = 2;
  changeDirectionChance = 0.2;
  SetUpSpecies(Scale, STATE_MOVING, {-20, -15, 40, 30});
}

void Bee::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                   uint32_t lootQty) {
  // The base runs first, so the bee's own boss numbers below have the last word.
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 8;
  maxSpeed = 20;
  currentSpeed = 20;
  manueverability = 6;
  PrepAnimations(Scale);
  // Passing the present state enters it again after PrepAnimations.
  SetState(bugState);
}

}  // namespace game
