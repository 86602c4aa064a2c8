#include "game/Entities/Chopsticks/BoomStick.h"

#include "game/Entities/Bugs/Bug.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/Vector.h"
#include "game/Vandrelle.h"

namespace game {

BoomStick::BoomStick() {
  stickType = STICKTYPE_BOOMSTICK;
  fuelTotal = 25;
  fuelCurrent = fuelTotal;
  fuelPerClick = 1;
  fuelPerDownTick = 0;
  bossDamage = 5;
  MakeHandClips("Hand_Boom_Idle", "Hand_Boom_Capture", "Hand_Boom_Strike",
                Vandrelle::SOUND_STICK_BOOMSTICK_HUM_LOW, Vandrelle::SOUND_STICK_BOOMSTICK_HUM_HIGH,
                true);
}

BoomStick::~BoomStick() = default;

void BoomStick::doClick(double atX, double atY, const BugSet& bugTargets) {
  if (!(fuelCurrent > 0)) return;
  fuelCurrent -= fuelPerClick;
  ShowEffect("Boomstick_Explosion", atX, atY);
  SoundManager::PlaySingle(Vandrelle::SOUND_STICK_BOOMSTICK_HIT);
  for (const auto& object : bugTargets.snapshot()) {
    auto* bug = dynamic_cast<Bug*>(object.get());
    if (bug == nullptr) continue;
    const Vector away(bug->x() - atX, bug->y() - atY);
    const double dist = away.length();
    if (!(dist < boomRadius) && !bug->HitTestStagePoint(atX, atY)) continue;
    if (bug->isBoss) {
      bug->DamageBoss(atX, atY, bossDamage);
      continue;
    }
    if (dist > 0) {
      // boomVelocity at the edge of the blast, growing as 1 / dist towards its centre.
      bug->moveVector = away.Normalize().MultiplyInPlace(boomVelocity * (boomRadius / dist));
    } else {
      // Dead centre has no direction and no finite speed: straight up, at the speed the blast
      // gives one pixel from its centre.
      bug->moveVector = Vector(0, -boomVelocity * boomRadius);
    }
    if (parentLevel != nullptr) parentLevel->ThrowBug(*bug);
  }
  if (parentLevel != nullptr) {
    parentLevel->ScarePetsNear({atX, atY}, boomScareRadius, boomPoopScareMS);
  }
}

}  // namespace game
