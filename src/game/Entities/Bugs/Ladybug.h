#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A ladybug: slow, steady circles that seldom change side.
class Ladybug : public Bug {
 public:
  static constexpr double Scale = 1;

  Ladybug();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
