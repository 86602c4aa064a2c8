#include "game/Entities/Bugs/Cockroach.h"

#include "game/Vandrelle.h"

namespace game {

Cockroach::Cockroach() {
  bugType = BUGTYPE_COCKROACH;
  MakeClip(STATE_IDLE, "Cockroach_Moving");
  MakeClip(STATE_MOVING, "Cockroach_Moving", Vandrelle::SOUND_BUG_COCKROACH_BUZZ);
  MakeClip(STATE_INCOMING, "Cockroach_Moving");
  MakeClip(STATE_CAPTURED, "Cockroach_Captured");
  MakeClip(STATE_BOSSDEAD, "Cockroach_Captured");
  MakeClip(STATE_FALLING, "Cockroach_Falling");
  MakeClip(STATE_DEADONTABLE, "Cockroach_Dead");
  MakeClip(STATE_EATEN, "Cockroach_Dead");
  manueverability = 5;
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
