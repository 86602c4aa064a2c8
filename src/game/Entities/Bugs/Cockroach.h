#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A cockroach: a bad bug, harmful to the pet that eats it. Its turns overshoot when it steers.
class Cockroach : public Bug {
 public:
  static constexpr double Scale = 1;

  Cockroach();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
