#include "game/Entities/Bugs/Firefly.h"

#include "game/Vandrelle.h"

namespace game {

Firefly::Firefly() {
  bugType = BUGTYPE_FIREFLY;
  MakeClip(STATE_IDLE, "Firefly_Moving");
  MakeClip(STATE_MOVING, "Firefly_Moving", Vandrelle::SOUND_BUG_FIREFLY_BUZZ);
  MakeClip(STATE_INCOMING, "Firefly_Moving");
  MakeClip(STATE_CAPTURED, "Firefly_Captured");
  MakeClip(STATE_BOSSDEAD, "Firefly_Captured");
  MakeClip(STATE_FALLING, "Firefly_Falling");
  MakeClip(STATE_DEADONTABLE, "Firefly_Dead");
  MakeClip(STATE_EATEN, "Firefly_Dead");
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
  manueverability = 10;
  RemoveBadBugMarker();
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
