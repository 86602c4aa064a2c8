/*
 * Sets up a walking hunter of dead bugs and fits its pace to its level; resting, hunting and
 * eating run in the base class on the values set here. The constructor makes the clips and the hit
 * box, then applies the level's row.
 */
#include "game/Entities/Pets/Mantis.h"

#include <array>
#include <optional>

#include "game/Entities/Bugs/Bug.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

struct MantisLevel {
  double normalSpeed;
  double idleMS;
  double poopMS;
  double bugAppetite;
  // None leaves the resistance as it is.
  std::optional<double> bugResistance;
};

constexpr double kFatigueMS = 10000;
constexpr double kDeathMS = 30000;

const std::array<MantisLevel, Pet::MAX_PET_LEVEL> kLevels{{
    {150, 2500, 10000, 1, std::nullopt},
    {175, 2250, 9500, 1.1, 0.95},
    {200, 2000, 9000, 1.2, 0.9},
    {225, 1750, 8500, 1.3, 0.85},
    {250, 1500, 8000, 1.4, 0.8},
    {275, 1250, 7500, 1.5, 0.75},
    {300, 1000, 7000, 1.6, 0.7},
    {350, 500, 6500, 1.8, 0.65},
    {400, 100, 6000, 2, 0.6},
    {450, 10, 5500, 2.5, 0.5},
}};

}  // namespace

Mantis::Mantis(uint32_t level) {
  petType = PETTYPE_MANTIS;
  MakeClip(STATE_IDLE, "Pet_Mantis_Idle");
  MakeClip(STATE_MOVING, "Pet_Mantis_Moving", Vandrelle::SOUND_PET_MANTIS_MOVE, true);
  MakeClip(STATE_EATING, "Pet_Mantis_Eating");
  MakeClip(STATE_POOPING, "Pet_Mantis_Poop");
  MakeClip(STATE_DEADONTABLE, "Pet_Mantis_Dead");
  MakeClip(STATE_FATIGUE_IDLE, "Pet_Mantis_Fatigue");
  MakeClip(STATE_FATIGUE_MOVING, "Pet_Mantis_Fatigue_Walk");
  MakeClip(STATE_FATIGUE_DYING, "Pet_Mantis_Fatigue_Dying");
  PrepAnimations(Scale);
  eatSoundKey = Vandrelle::SOUND_PET_MANTIS_EAT;
  eatSoundFrame = 10;
  eatRemoveFrame = 13;
  poopOnFrame = 18;
  // The first ten frames of a walk are its wind-up.
  moveStartIdleFrames = 10;
  moveEndIdleFrames = 0;
  shouldHunt = true;
  shouldEatOnMove = true;
  setPoopVector(Vector(-20, -20));
  // The left edge, 20, is also where the hunt's dead zone starts and the distance a healthy walk
  // keeps in its check against the table's edge.
  MakeHitBox({20, 0, 50, 30});
  SetPetLevel(level);
  bugTargetKeys = {Bug::STATE_DEADONTABLE};
  ShowIdleClip();
}

void Mantis::SetPetLevel(uint32_t level) {
  Pet::SetPetLevel(level);
  const MantisLevel& row = kLevels[LevelRow(level)];
  // At level 1 a healthy cycle is worth 150 pixels and a tired one 75. Even level 10 rests 10 ms,
  // not 0, so StartWalk does not walk on within the same frame.
  normalSpeed = row.normalSpeed;
  fatiguedSpeed = row.normalSpeed / 2;
  SetTimerDurations(row.idleMS, row.poopMS, kFatigueMS, kDeathMS);
  bugAppetite = row.bugAppetite;
  if (row.bugResistance) bugResistance = *row.bugResistance;
}

}  // namespace game
