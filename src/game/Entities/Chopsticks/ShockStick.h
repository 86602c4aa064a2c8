#pragma once

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// Knocks every free bug near the tips out of the air, on the click and on every held frame alike;
// bosses take damage. Fuel goes by the frames in which it struck something.
class ShockStick : public ChopStick {
 public:
  ShockStick();
  ~ShockStick() override;

  void doClick(double atX, double atY, const BugSet& bugTargets) override;
  void doDownTick(double atX, double atY, const BugSet& bugTargets) override;

  double shockRadius = 30;
};

}  // namespace game
