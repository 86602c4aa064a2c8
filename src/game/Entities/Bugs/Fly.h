#pragma once

#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A small, quick fly that circles the table tightly.
class Fly : public Bug {
 public:
  static constexpr double Scale = 0.085;

  Fly();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
};

}  // namespace game
