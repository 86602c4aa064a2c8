#pragma once

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// Gathers every free bug that comes near the tips, as many as one stroke meets; a boss is not
// hurt but slowed. Fuel goes by the frames in which it caught something.
class StickyStick : public ChopStick {
 public:
  // How long a touch slows a boss; also the length of every boss's slow timer.
  static constexpr double BossSlowMS = 5000;

  StickyStick();
  ~StickyStick() override;

  void doClick(double atX, double atY, const BugSet& bugTargets) override;
  void doDownTick(double atX, double atY, const BugSet& bugTargets) override;

  double stickyRadius = 30;
};

}  // namespace game
