#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A firefly: a slow bad bug, harmful to the pet that eats it.
class Firefly : public Bug {
 public:
  static constexpr double Scale = 1;

  Firefly();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
