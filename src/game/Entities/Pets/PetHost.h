#pragma once

#include <memory>

#include "game/Utils/TaggedDictionary.h"
#include "runtime/display/DisplayObject.h"

namespace game {

class Bug;
class Cookie;
class Pet;

// What a pet needs from the table it lives on: the bugs to hunt, its meals, its cookies, its
// death and the displays that follow its condition. The level play screen is the one host in the
// game; tests use their own.
class PetHost {
 public:
  using Registry = TaggedDictionary<rt::DisplayObject>;

  virtual ~PetHost();

  // The bugs on the table, tagged by their state.
  virtual Registry& BugRegistry() = 0;
  // The pet starts its meal: the bug is marked and tagged eaten, the pet goes into its eating
  // state and keeps the bug as its eatingBug.
  virtual void EatBug(Bug& bug, Pet& pet) = 0;
  // Takes the bug off the table; a bug already gone is ignored.
  virtual void RemoveBug(Bug& bug) = 0;
  // The bug lies dead on the table, a kill of its kind on the day's record.
  virtual void KillBug(Bug& bug) = 0;
  // A cookie dropped by the pet falls onto the table.
  virtual void AddPoop(std::shared_ptr<Cookie> cookie) = 0;
  // The pet's dying clip has ended: it lies dead on the table.
  virtual void KillPet(Pet& pet) = 0;
  // The pet tokens and level labels show the pets' conditions again.
  virtual void UpdatePetLevelDisplay() = 0;
  // The boss bar shows this share of a boss's health (0 hides it).
  virtual void SetBossLifePercent(double fraction) = 0;
};

}  // namespace game
