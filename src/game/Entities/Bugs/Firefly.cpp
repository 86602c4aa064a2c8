/*
 * Gives the firefly its clips and numbers for circling flight, and a boss form that is faster and
 * turns more sharply.
 */
#include "game/Entities/Bugs/Firefly.h"

#include "game/Vandrelle.h"

namespace game {

Firefly::Firefly() {
  bugType = BUGTYPE_FIREFLY;
  MakeCirclingClips("Firefly_Moving", "Firefly_Captured", "Firefly_Falling", "Firefly_Dead",
                    Vandrelle::SOUND_BUG_FIREFLY_BUZZ);
  manueverability = 5;
  overAdjustment = 0;
  maxSpeed = 4;
  currentSpeed = 4;
  maxIdle = 0;
  idleRotation = 0;
  isBadBug = true;
  bugTastiness = -5;
  changeDirectionChance = 0.1;
  SetUpSpecies(Scale, STATE_MOVING, {-25, -30, 50, 60});
}

void Firefly::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                       uint32_t lootQty) {
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 6;
  maxSpeed = 18;
  currentSpeed = 18;
  // At 18 units and 10 degrees a frame the circle has a radius near 103, against about 46 for the
  // ordinary one.
  manueverability = 10;
  RemoveBadBugMarker();
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
