#include "game/Entities/Bugs/Bee.h"

#include "game/Vandrelle.h"

namespace game {

Bee::Bee() {
  bugType = BUGTYPE_BEE;
  MakeClip(STATE_IDLE, "Bug_Bee_Moving");
  MakeClip(STATE_MOVING, "Bug_Bee_Moving", Vandrelle::SOUND_BUG_BEE_BUZZ);
  MakeClip(STATE_INCOMING, "Bug_Bee_Moving");
  MakeClip(STATE_CAPTURED, "Bug_Bee_Captured");
  MakeClip(STATE_BOSSDEAD, "Bug_Bee_Captured");
  MakeClip(STATE_FALLING, "Bug_Bee_Falling");
  MakeClip(STATE_DEADONTABLE, "Bug_Bee_Dead");
  MakeClip(STATE_EATEN, "Bug_Bee_Dead");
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
  Bug::MakeBoss(health, lootType, lootString, lootQty);
  bossSlowSpeed = 8;
  maxSpeed = 20;
  currentSpeed = 20;
  manueverability = 6;
  PrepAnimations(Scale);
  SetState(bugState);
}

}  // namespace game
