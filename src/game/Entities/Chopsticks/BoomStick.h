#pragma once

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// Fires once per press: a blast at the pointer that sends every bug near it flying outwards (the
// nearer the centre, the faster), damages bosses and frightens nearby pets into their next cookie.
// Each click costs fuel, hit or miss; held frames do nothing.
class BoomStick : public ChopStick {
 public:
  BoomStick();
  ~BoomStick() override;

  void doClick(double atX, double atY, const BugSet& bugTargets) override;

  double boomRadius = 100;
  // The speed given at the edge of the blast, in pixels per frame.
  double boomVelocity = 10;
  double boomScareRadius = 200;
  // Added to a frightened pet's running poop timer.
  double boomPoopScareMS = 5000;
};

}  // namespace game
