#pragma once

#include <cstdint>

#include "game/Entities/Pets/Pet.h"

namespace game {

// The mantis: rests briefly, then runs a cycle of its move clip towards the nearest dead bug,
// eating on the way. Each level makes it faster and rest less.
class Mantis : public Pet {
 public:
  static constexpr double Scale = 0.06;

  explicit Mantis(uint32_t level = 1);

  void SetPetLevel(uint32_t level) override;
};

}  // namespace game
