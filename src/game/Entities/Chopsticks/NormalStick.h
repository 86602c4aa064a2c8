#pragma once

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// The stick the player always has: it never wears out and takes one bug per click, the nearest of
// those under the pointer; a boss only takes damage. Releasing the button throws the bug down.
class NormalStick : public ChopStick {
 public:
  NormalStick();
  ~NormalStick() override;

  void doClick(double atX, double atY, const BugSet& bugTargets) override;
};

}  // namespace game
