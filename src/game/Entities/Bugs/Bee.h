#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A bee: the fastest of the circling bugs, and the widest in its turns.
class Bee : public Bug {
 public:
  static constexpr double Scale = 1;

  Bee();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
