#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/Entities/Bugs/Bug.h"

namespace game {

// A golden cricket: a rich meal that hops between the outer edges of the two windows, resting at
// each edge facing away from it. The frog leaves it alone.
class GoldenCricket : public Bug {
 public:
  static constexpr double Scale = 0.5;

  // One edge of a window: the fixed coordinate of the point, the range of the other, and the
  // rotation taken while resting there.
  struct WindowEdge {
    bool isVertical;  // x is fixed and y ranges, or y is fixed and x ranges
    double fixed;
    double from;
    double span;
    double stopRotation;
  };
  // The six outer edges of the left window (x 77 to 280) and the right one (x 450 to 560), both
  // y 27 to 230.
  static constexpr std::array<WindowEdge, 6> kEdges{{
      {true, 77, 27, 203, 90},
      {false, 27, 77, 203, 180},
      {false, 230, 77, 203, 0},
      {true, 560, 27, 203, 270},
      {false, 27, 450, 110, 180},
      {false, 230, 450, 110, 0},
  }};

  GoldenCricket();

  void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                uint32_t lootQty) override;
  void chooseNewTargetPoint() override;
  void DoTargetedMove() override;

  // The rotation it takes while resting at its target's edge.
  double moveStopRotation = 0;
};

}  // namespace game
