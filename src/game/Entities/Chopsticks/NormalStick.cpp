/*
 * Sets up the normal stick and its click, which picks one target among the bugs under the pointer.
 * The whole set is searched before anything is done to a bug, so grabbing cannot disturb the
 * search.
 */
#include "game/Entities/Chopsticks/NormalStick.h"

#include <memory>

#include "game/Entities/Bugs/Bug.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/Vector.h"
#include "game/Vandrelle.h"

namespace game {

NormalStick::NormalStick() {
  stickType = STICKTYPE_NORMAL;
  fuelTotal = 100;
  fuelCurrent = fuelTotal;
  // Both costs are 0, so strokes leave the fuel at its level, and held frames, which run the base
  // doDownTick, change nothing.
  fuelPerClick = 0;
  fuelPerDownTick = 0;
  bossDamage = 5;
  MakeHandClips("Hand_Normal_Idle", "Hand_Normal_Capture", "Hand_Normal_Strike", "", "", false);
}

NormalStick::~NormalStick() = default;

void NormalStick::doClick(double atX, double atY, const BugSet& bugTargets) {
  if (!(fuelCurrent > 0)) return;
  fuelCurrent -= fuelPerClick;
  std::shared_ptr<Bug> nearest;
  double nearestDist = 0;
  for (const auto& object : bugTargets.snapshot()) {
    auto bug = std::dynamic_pointer_cast<Bug>(object);
    if (!bug || !bug->HitTestStagePoint(atX, atY)) continue;
    // Measured from the pointer, without the offset to the tips. If bugs at 12 and then 5 pass the
    // hit test, the second replaces the first.
    const double dist = Vector(bug->x() - atX, bug->y() - atY).length();
    // Of equal distances the first one visited stays.
    if (!nearest || dist < nearestDist) {
      nearest = std::move(bug);
      nearestDist = dist;
    }
  }
  if (!nearest) {
    SoundManager::PlaySingle(Vandrelle::SOUND_STICK_NORMAL_MISS);
    return;
  }
  if (nearest->isBoss) {
    nearest->DamageBoss(atX, atY, bossDamage);
  } else if (parentLevel != nullptr) {
    parentLevel->GrabBug(*nearest);
  }
  SoundManager::PlaySingle(Vandrelle::SOUND_STICK_NORMAL_HIT);
}

}  // namespace game
