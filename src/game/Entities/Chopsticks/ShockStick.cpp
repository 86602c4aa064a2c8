/*
 * Sets up the shock stick and the hit it passes to StrikeBugsInReach, which finds the bugs in
 * reach and charges for the stroke.
 */
#include "game/Entities/Chopsticks/ShockStick.h"

#include "game/Entities/Bugs/Bug.h"
#include "game/Vandrelle.h"

namespace game {

ShockStick::ShockStick() {
  stickType = STICKTYPE_SHOCKSTICK;
  fuelTotal = 20;
  fuelCurrent = fuelTotal;
  fuelPerClick = 0;
  // Charged per striking frame, so a full load of 20 lasts 20 of them.
  fuelPerDownTick = 1;
  bossDamage = 5;
  MakeHandClips("Hand_Shock_Idle", "Hand_Shock_Capture", "Hand_Shock_Strike",
                Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_LOW,
                Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH, true);
}

ShockStick::~ShockStick() = default;

void ShockStick::doClick(double atX, double atY, const BugSet& bugTargets) {
  doDownTick(atX, atY, bugTargets);
}

void ShockStick::doDownTick(double atX, double atY, const BugSet& bugTargets) {
  StrikeBugsInReach(atX, atY, bugTargets, shockRadius, "Shockstick_Anima",
                    Vandrelle::SOUND_STICK_SHOCKSTICK_HIT, [&](Bug& bug) {
                      if (bug.isBoss) {
                        bug.DamageBoss(atX, atY, bossDamage);
                      } else if (parentLevel != nullptr) {
                        // No new velocity is set here, unlike in the boom stick's blast, so the
                        // bug falls with the one it already has.
                        parentLevel->ThrowBug(bug);
                      }
                    });
}

}  // namespace game
