/*
 * Gives the cockroach its clips and numbers and lets the shared bug code fly it in circles. As a
 * boss it goes four times as fast but turns less than twice as sharply, so its circles widen.
 */
#include "game/Entities/Bugs/Cockroach.h"

#include "game/Vandrelle.h"

namespace game {

Cockroach::Cockroach() {
  bugType = BUGTYPE_COCKROACH;
  MakeCirclingClips("Cockroach_Moving", "Cockroach_Captured", "Cockroach_Falling", "Cockroach_Dead",
                    Vandrelle::SOUND_BUG_COCKROACH_BUZZ);
  manueverability = 5;
  // It circles by default, so this counts only when it steers, as in fleeing.
  overAdjustment = 3;
  maxSpeed = 5;
  currentSpeed = 5;
  maxIdle = 0;
  idleRotation = 0;
  isBadBug = true;
  bugTastiness = -15;
  changeDirectionChance = 0.1;
  SetUpSpecies(Scale, STATE_MOVING, {-30, -40, 60, 80});
}

void Cockroach::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                         uint32_t lootQty) {
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 6;
  maxSpeed = 20;
  currentSpeed = 20;
  manueverability = 8;
  RemoveBadBugMarker();
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
