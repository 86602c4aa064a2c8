#pragma once

#include "game/Utils/Vector.h"
#include "runtime/display/Geometry2D.h"

namespace game {

// What a bounce met: how many side walls (0 to 2 in one step) and whether the floor.
struct BounceHits {
  int sides = 0;
  bool top = false;
  bool floor = false;
};

// One step of something thrown about the table: `position` moves by `velocity` and is kept inside
// `box`. At a side or the top the whole velocity is scaled by `wallFriction` and its component
// across that edge turned back; at the bottom (the table line) it is scaled by `floorFriction`.
// Falling bugs, cookies and coins all move this way.
BounceHits BounceInBox(rt::Point& position, Vector& velocity, const rt::Rect& box,
                       double wallFriction, double floorFriction);

}  // namespace game
