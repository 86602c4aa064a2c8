#pragma once

#include <cstdint>
#include <memory>

#include "game/Entities/Pets/Pet.h"

namespace game {

class Cookie;

// The fish: never moves and always faces right. Bugs that fall through the rim of its bowl are
// caught there dead, and it eats every dead bug inside its bowl, paying far more for each than
// the other pets.
class Fish : public Pet {
 public:
  static constexpr double Scale = 1;
  // How far below the top of the hit box the rim holds a caught bug.
  static constexpr double RIM_DEPTH = 20;
  // A cookie's throw is turned by up to this many degrees either way.
  static constexpr double POOP_SPREAD = 5;

  explicit Fish(uint32_t level = 1);

  void SetPetLevel(uint32_t level) override;
  // The rim's catch, then the frame step.
  void onTick() override;
  // Takes the first dead bug in the bowl; never steers.
  bool doHunt() override;
  // The base cookie with its throw turned at random.
  [[nodiscard]] std::shared_ptr<Cookie> MakePoop() override;
  // Any facing is facing right.
  void SetFacingLeft(bool left) override;
  void SetWillFaceLeftOnMove(bool left) override;

 private:
  void CatchFallingBugs();
};

}  // namespace game
