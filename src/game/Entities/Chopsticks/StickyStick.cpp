/*
 * Sets up the sticky stick and the hit it passes to StrikeBugsInReach: ordinary bugs are grabbed,
 * bosses get their slow timer restarted. A grabbed bug counts as captured, so later frames of the
 * same press pass it over and do not pay for it again.
 */
#include "game/Entities/Chopsticks/StickyStick.h"

#include "game/Entities/Bugs/Bug.h"
#include "game/Utils/Timer.h"
#include "game/Vandrelle.h"

namespace game {

StickyStick::StickyStick() {
  stickType = STICKTYPE_STICKYSTICK;
  fuelTotal = 20;
  fuelCurrent = fuelTotal;
  fuelPerClick = 0;
  fuelPerDownTick = 1;
  bossDamage = 0;
  MakeHandClips("Hand_Sticky_Idle", "Hand_Sticky_Capture", "Hand_Sticky_Strike",
                Vandrelle::SOUND_STICK_STICKYSTICK_HUM_LOW,
                Vandrelle::SOUND_STICK_STICKYSTICK_HUM_HIGH, true);
}

StickyStick::~StickyStick() = default;

void StickyStick::doClick(double atX, double atY, const BugSet& bugTargets) {
  doDownTick(atX, atY, bugTargets);
}

void StickyStick::doDownTick(double atX, double atY, const BugSet& bugTargets) {
  StrikeBugsInReach(atX, atY, bugTargets, stickyRadius, "Stickystick_Anima",
                    Vandrelle::SOUND_STICK_STICKYSTICK_HIT, [&](Bug& bug) {
                      if (bug.isBoss) {
                        bug.DamageBoss(atX, atY, bossDamage);
                        // Slowed from the last touch on.
                        if (!bug.bossSlowTimer) bug.bossSlowTimer.emplace(BossSlowMS);
                        // Set on each touch, so a timer that already existed with another length
                        // also runs for BossSlowMS.
                        bug.bossSlowTimer->durationMS = static_cast<uint32_t>(BossSlowMS);
                        // Restarting means touches do not add up: after touches at 0 and 3000 ms
                        // the timer runs out at 8000 ms.
                        bug.bossSlowTimer->StartAndReset();
                      } else if (parentLevel != nullptr) {
                        parentLevel->GrabBug(bug);
                      }
                    });
}

}  // namespace game
