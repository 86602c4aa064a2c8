#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A dragonfly: darts straight at a random point of the table, hovers there twitching, darts on.
class DragonFly : public Bug {
 public:
  static constexpr double Scale = 1;

  DragonFly();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
