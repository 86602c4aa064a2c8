/*
 * Holds a moving point inside a box, testing the four edges in turn and reporting those hit.
 */
#include "game/Utils/BounceInBox.h"

namespace game {

BounceHits BounceInBox(rt::Point& position, Vector& velocity, const rt::Rect& box,
                       double wallFriction, double floorFriction) {
  BounceHits hits;
  if (position.x < box.left()) {
    position.x = box.left();
    // Friction scales both components before the flip: velocity (-10, 4) with wallFriction 0.5
    // leaves the left wall as (5, 2).
    velocity.MultiplyInPlace(wallFriction);
    velocity.x = -velocity.x;
    ++hits.sides;
  }
  if (position.x > box.right()) {
    position.x = box.right();
    velocity.MultiplyInPlace(wallFriction);
    velocity.x = -velocity.x;
    ++hits.sides;
  }
  if (position.y < box.top()) {
    position.y = box.top();
    velocity.MultiplyInPlace(wallFriction);
    velocity.y = -velocity.y;
    hits.top = true;
  }
  if (position.y > box.bottom()) {
    position.y = box.bottom();
    velocity.MultiplyInPlace(floorFriction);
    velocity.y = -velocity.y;
    hits.floor = true;
  }
  return hits;
}

}  // namespace game
