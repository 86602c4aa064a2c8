#pragma once

#include <memory>
#include <string>

#include "game/Utils/TaggedDictionary.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Geometry2D.h"

namespace game {

class Bug;
class ChopstickBandolier;
class ChopstickMeter;
class ClipResource;
class NinjaArm;
class PlayerData;

// What the sticks, the arm and the bandolier need from the table they work on. The level play
// screen is the one host in the game; tests use their own.
class StickHost {
 public:
  using Registry = TaggedDictionary<rt::DisplayObject>;

  virtual ~StickHost();

  // The bugs on the table, tagged by their state ("moving" holds the free, live bugs and
  // "captured" those held in the sticks).
  virtual Registry& BugRegistry() = 0;
  // Into the sticks: the bug is held at the hand from now on.
  virtual void GrabBug(Bug& bug) = 0;
  // Out of the sticks or blasted: the bug falls with the velocity it has now.
  virtual void ThrowBug(Bug& bug) = 0;
  // Takes the bug off the table; a bug already gone is ignored.
  virtual void RemoveBug(Bug& bug) = 0;
  // The boom stick's fright: every live pet nearer than `radius` to `at` whose poop timer runs
  // has `addMS` added to that timer's elapsed time.
  virtual void ScarePetsNear(rt::Point at, double radius, double addMS) = 0;
  // Shows a stick's effect clip, already placed at its point in the level's coordinates, over
  // the table; the clip takes itself away when it has played.
  virtual void AddStickEffect(std::shared_ptr<ClipResource> effect) = 0;
  // The day's working player data, whose chopstick inventory holds the sticks; may be null.
  [[nodiscard]] virtual const std::shared_ptr<PlayerData>& WorkingPlayerData() const = 0;
  // The level's instruments; null while the level has none.
  virtual ChopstickBandolier* Bandolier() = 0;
  virtual ChopstickMeter* Meter() = 0;
  virtual NinjaArm* Arm() = 0;
  // The stick kind the hand is to hold; the arm takes it up when the level next lays it out.
  virtual void SetCurrentStickType(const std::string& kind) = 0;
};

}  // namespace game
