#pragma once

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// The death touch: every free bug near the tips is gone from the table at once, leaving no body
// for the pets, and counts as killed; bosses take double damage. Fuel goes by the frames in which
// it struck something.
class DimmakStick : public ChopStick {
 public:
  DimmakStick();
  ~DimmakStick() override;

  void doClick(double atX, double atY, const BugSet& bugTargets) override;
  void doDownTick(double atX, double atY, const BugSet& bugTargets) override;

  double dimmakRadius = 30;
};

}  // namespace game
