/*
 * Sets up the dim mak stick and supplies the hit that StrikeBugsInReach applies to each bug in
 * reach. The shared stroke chooses the bugs and charges the fuel, while the hit either damages a
 * boss or removes the bug and records the kill.
 */
#include "game/Entities/Chopsticks/DimmakStick.h"

#include <string>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {

DimmakStick::DimmakStick() {
  stickType = STICKTYPE_DIMMAKSTICK;
  // At 1 per striking frame, a full load lasts 15 such frames.
  fuelTotal = 15;
  fuelCurrent = fuelTotal;
  fuelPerClick = 0;
  fuelPerDownTick = 1;
  bossDamage = 10;
  MakeHandClips("Hand_Dimmak_Idle", "Hand_Dimmak_Capture", "Hand_Dimmak_Strike",
                Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_LOW,
                Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_HIGH, true);
}

DimmakStick::~DimmakStick() = default;

void DimmakStick::doClick(double atX, double atY, const BugSet& bugTargets) {
  // The press frame strikes just as a held one does and pays fuelPerDownTick; fuelPerClick plays
  // no part.
  doDownTick(atX, atY, bugTargets);
}

void DimmakStick::doDownTick(double atX, double atY, const BugSet& bugTargets) {
  StrikeBugsInReach(atX, atY, bugTargets, dimmakRadius, "Dimmak_Anima",
                    Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT, [&](Bug& bug) {
                      if (bug.isBoss) {
                        bug.DamageBoss(atX, atY, bossDamage);
                        return;
                      }
                      if (parentLevel == nullptr) return;
                      // Copied before the removal, so the kill count does not depend on the bug
                      // once it has left the table.
                      const std::string killed = bug.bugType;
                      parentLevel->RemoveBug(bug);
                      if (const auto& record = parentLevel->WorkingPlayerData()) {
                        record->addKilledBug(killed);
                      }
                    });
}

}  // namespace game
