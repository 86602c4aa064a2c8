/*
 * Sets up the turtle's clips, bite timing and per-level tuning, and carries out a bite that can
 * take several bugs. The constructor makes the clips before sizing them, applies the level and
 * ends on the idle clip. The base class then runs the states; at the bite, the override finishes
 * the meal already begun and looks to the host for more dead bugs in reach.
 */
#include "game/Entities/Pets/Turtle.h"

#include <array>
#include <memory>
#include <string>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

struct TurtleLevel {
  double normalSpeed;
  double fatiguedSpeed;
  double fatigueMS;
  double deathMS;
  double bugAppetite;
  double bugResistance;
};

// No rest: a new walk starts in the frame the last one ends.
constexpr double kIdleMS = 0;
constexpr double kPoopMS = 20000;

const std::array<TurtleLevel, Pet::MAX_PET_LEVEL> kLevels{{
    {50, 25, 15000, 32500, 1.2, 0.9},
    {50, 30, 16500, 35000, 1.3, 0.75},
    {50, 35, 18000, 36250, 1.4, 0.5},
    {50, 40, 20000, 37500, 1.5, 0.375},
    {50, 45, 22000, 40000, 1.6, 0.25},
    {55, 50, 23500, 42500, 1.7, 0},
    {60, 55, 25000, 45000, 1.8, -0.25},
    {65, 60, 27500, 47500, 2, -0.5},
    {70, 65, 30000, 50000, 2.5, -0.75},
    {90, 85, 35000, 60000, 3, -1},
}};

}  // namespace

Turtle::Turtle(uint32_t level) {
  petType = PETTYPE_TURTLE;
  MakeClip(STATE_IDLE, "Pet_Turtle_Idle");
  MakeClip(STATE_MOVING, "Pet_Turtle_Moving", Vandrelle::SOUND_PET_TURTLE_MOVE, true);
  MakeClip(STATE_EATING, "Pet_Turtle_Eating");
  MakeClip(STATE_POOPING, "Pet_Turtle_Poop");
  MakeClip(STATE_DEADONTABLE, "Pet_Turtle_Dead");
  MakeClip(STATE_FATIGUE_IDLE, "Pet_Turtle_Fatigue_Idle");
  MakeClip(STATE_FATIGUE_MOVING, "Pet_Turtle_Fatigue_Walk");
  MakeClip(STATE_FATIGUE_DYING, "Pet_Turtle_Fatigue_Dying");
  PrepAnimations(Scale);
  eatSoundKey = Vandrelle::SOUND_PET_TURTLE_EAT;
  eatSoundFrame = 24;
  eatRemoveFrame = 27;
  poopOnFrame = 20;
  moveStartIdleFrames = 0;
  moveEndIdleFrames = 0;
  // It eats what it walks over and never turns for food.
  shouldHunt = false;
  shouldEatOnMove = true;
  setPoopVector(Vector(-20, -10));
  MakeHitBox({0, 0, 105, 30});
  // Inside a constructor this call resolves to the turtle's own override, so the row's values are
  // in place too.
  SetPetLevel(level);
  bugTargetKeys = {Bug::STATE_DEADONTABLE};
  ShowIdleClip();
}

void Turtle::SetPetLevel(uint32_t level) {
  Pet::SetPetLevel(level);
  // The argument is still unclamped here; LevelRow bounds it as the base does, so 0 reads the
  // first row and 14 the tenth.
  const TurtleLevel& row = kLevels[LevelRow(level)];
  normalSpeed = row.normalSpeed;
  fatiguedSpeed = row.fatiguedSpeed;
  SetTimerDurations(kIdleMS, kPoopMS, row.fatigueMS, row.deathMS);
  bugAppetite = row.bugAppetite;
  bugResistance = row.bugResistance;
}

// Needs eatingBug set. Without a host the meal is scored, but nothing is removed or searched for.
void Turtle::BiteEatingBug() {
  ateBadBug = false;
  // Each EatBug below makes its bug the meal: the first one is held here until the bite is over.
  const std::shared_ptr<Bug> first = eatingBug;
  ScoreBug(*first);
  if (parentLevel != nullptr) parentLevel->RemoveBug(*first);
  int32_t eaten = 1;
  if (parentLevel != nullptr) {
    for (const std::string& tag : bugTargetKeys) {
      // Eating and removing change the registry, so the loop walks a snapshot.
      for (const auto& member : parentLevel->BugRegistry().GetDictForTag(tag).snapshot()) {
        // The count starts at 1 for the first bug, so a maximum of 3 allows two more.
        if (eaten >= TurtleEatBugsMax) break;
        auto* bug = dynamic_cast<Bug*>(member.get());
        if (bug == nullptr || bug->isEaten || bug->isClaimed || bug->isBoss ||
            !HitBoxContains(*bug)) {
          continue;
        }
        parentLevel->EatBug(*bug, *this);
        ScoreBug(*bug);
        parentLevel->RemoveBug(*bug);
        ++eaten;
      }
    }
  }
  // The flag covers the whole bite: one penalty among three bugs withholds the cure.
  if (!ateBadBug) CureFatigue();
}

}  // namespace game
