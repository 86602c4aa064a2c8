/*
 * Runs a pet that stays in place and lives off what drops to it. Each frame first kills and claims
 * the falling bugs inside the hit box, then hands over to the base frame step, whose resting and
 * walking states call the doHunt given here. The claim links the two halves: the base class's own
 * hunt skips claimed bugs, while this one takes them.
 */
#include "game/Entities/Pets/Fish.h"

#include <array>
#include <optional>
#include <string>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

struct FishLevel {
  double bugAppetite;
  // None leaves the resistance as it is.
  std::optional<double> bugResistance;
};

constexpr double kIdleMS = 5000;
constexpr double kPoopMS = 5000;
constexpr double kFatigueMS = 10000;
constexpr double kDeathMS = 30000;

// Row 0 is level 1: LevelRow turns level 3 into row 2, so its appetite is 3 and its resistance
// 0.9.
const std::array<FishLevel, Pet::MAX_PET_LEVEL> kLevels{{
    {2, std::nullopt},
    {2.5, 0.95},
    {3, 0.9},
    {3.5, 0.85},
    {4, 0.8},
    {4.5, 0.75},
    {5, 0.7},
    {5.5, 0.65},
    {6, 0.6},
    {7, 0.5},
}};

}  // namespace

// PrepAnimations scales and tints the clips that exist when it runs, so the MakeClip calls come
// first; ShowIdleClip needs the idle clip too.
Fish::Fish(uint32_t level) {
  petType = PETTYPE_FISH;
  MakeClip(STATE_IDLE, "Pet_Fish_Idle");
  MakeClip(STATE_MOVING, "Pet_Fish_Moving");
  MakeClip(STATE_EATING, "Pet_Fish_Eating");
  MakeClip(STATE_POOPING, "Pet_Fish_Poop");
  MakeClip(STATE_DEADONTABLE, "Pet_Fish_Dead");
  MakeClip(STATE_FATIGUE_IDLE, "Pet_Fish_Fatigue_Idle");
  MakeClip(STATE_FATIGUE_MOVING, "Pet_Fish_Fatigue_Walk");
  MakeClip(STATE_FATIGUE_DYING, "Pet_Fish_Fatigue_Dying");
  PrepAnimations(Scale);
  eatSoundKey = Vandrelle::SOUND_PET_FISH_EAT;
  eatSoundFrame = 30;
  eatRemoveFrame = 34;
  poopOnFrame = 67;
  moveStartIdleFrames = 0;
  moveEndIdleFrames = 0;
  shouldHunt = true;
  shouldEatOnMove = true;
  setPoopVector(Vector::fromAngle(-70, 60));
  MakeHitBox({-30, -80, 60, 80});
  SetPetLevel(level);
  bugTargetKeys = {Bug::STATE_DEADONTABLE};
  ShowIdleClip();
}

void Fish::SetPetLevel(uint32_t level) {
  Pet::SetPetLevel(level);
  const FishLevel& row = kLevels[LevelRow(level)];
  // It only sways in its bowl.
  normalSpeed = 0;
  // Walk still plays the move clip, but it multiplies its steps by these zeros, so x stays put.
  fatiguedSpeed = 0;
  SetTimerDurations(kIdleMS, kPoopMS, kFatigueMS, kDeathMS);
  bugAppetite = row.bugAppetite;
  if (row.bugResistance) bugResistance = *row.bugResistance;
}

void Fish::onTick() {
  // The catch comes first, so a bug is already claimed when the base step hunts.
  CatchFallingBugs();
  Pet::onTick();
}

void Fish::CatchFallingBugs() {
  if (parentLevel == nullptr) return;
  PetHost& level = *parentLevel;
  level.BugRegistry().ForEachInTag(Bug::STATE_FALLING, [&](const PetHost::Registry::Ptr& member) {
    auto* bug = dynamic_cast<Bug*>(member.get());
    if (bug == nullptr || !HitBoxContains(*bug)) return;
    // Caught on the rim: dead there, and kept for the fish alone.
    bug->isClaimed = true;
    level.KillBug(*bug);
    // The hit box starts at -80 and the rim lies 20 below, at -60 in the fish's own space. The
    // height goes through the stage because the bug may have another parent; x is left as it was.
    const double rimY = localToGlobal({hitRect.x, hitRect.y + RIM_DEPTH}).y;
    const rt::Point onStage{0, rimY};
    const double y = bug->parent() != nullptr ? bug->parent()->globalToLocal(onStage).y : rimY;
    bug->setY(y);
  });
}

bool Fish::doHunt() {
  const bool walking = petState == STATE_MOVING || petState == STATE_FATIGUE_MOVING;
  if (!shouldEatOnMove && walking) return false;
  bool took = false;
  if (parentLevel != nullptr) {
    for (const std::string& tag : bugTargetKeys) {
      for (const auto& member : parentLevel->BugRegistry().GetDictForTag(tag).snapshot()) {
        auto* bug = dynamic_cast<Bug*>(member.get());
        // Claimed bugs are the rim's catch: the fish's own.
        if (bug == nullptr || bug->isEaten || bug->isBoss || !HitBoxContains(*bug)) continue;
        parentLevel->EatBug(*bug, *this);
        took = true;
        break;
      }
      if (took) break;
    }
  }
  SetWillFaceLeftOnMove(false);
  return took;
}

std::shared_ptr<Cookie> Fish::MakePoop() {
  std::shared_ptr<Cookie> cookie = Pet::MakePoop();
  // A draw of 0.75 gives (1.5 - 1) * 5 = 2.5 degrees; 0.5 leaves the throw as it is.
  const double turn = (rt::Runtime::current().random().next() * 2 - 1) * POOP_SPREAD;
  if (cookie) cookie->moveVector.RotateInPlace(turn);
  return cookie;
}

// The base calls this at clip changes and while walking; leaving the scale alone keeps the fish
// from being mirrored.
void Fish::SetFacingLeft(bool /*left*/) {
  facingLeft = false;
  willFaceLeftOnMove = false;
}

void Fish::SetWillFaceLeftOnMove(bool /*left*/) {
  willFaceLeftOnMove = false;
}

}  // namespace game
