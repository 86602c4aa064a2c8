#pragma once

#include <cstdint>

#include "game/Entities/Pets/Pet.h"

namespace game {

// The turtle: patrols the table without a pause and eats the dead bugs it walks over, up to three
// in one bite. From level 6 bad bugs cannot harm it, and from level 7 they even add to its cookie.
class Turtle : public Pet {
 public:
  static constexpr double Scale = 0.2;

  explicit Turtle(uint32_t level = 1);

  void SetPetLevel(uint32_t level) override;

  // The most bugs one bite takes.
  int32_t TurtleEatBugsMax = 3;

 protected:
  void BiteEatingBug() override;
};

}  // namespace game
