#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/autoplay/GameView.h"
#include "app/autoplay/TableSight.h"
#include "runtime/display/Geometry2D.h"

namespace app::autoplay {

// A free bug that a pet may eat and a stick may take: no boss, no bad bug, not in a pet's mouth.
[[nodiscard]] bool IsFreeGoodBug(const BugView& bug);

// A crowd of good bugs that one stroke of a special stick can take together: where to aim, and
// which bugs it takes.
struct SwarmSpot {
  rt::Point centre;
  std::vector<uintptr_t> bugs;
};

// Where the free bugs will be a few frames on, as the eye guesses from their flight, and where
// they crowd. Good bugs are those a pet may eat; the bad ones must stay out of every stroke,
// since a bad bug killed on the table is a meal that harms.
class Swarm {
 public:
  // The bugs of the table as seen, `frames` frames after the sight.
  Swarm(const TableSight& sight, int frames);

  // The spot where the most good bugs lie within `reach` of one point, at least `least` of them,
  // with no bad bug within `clearance` of it.
  [[nodiscard]] std::optional<SwarmSpot> Densest(double reach, double clearance,
                                                 std::size_t least) const;
  // Whether a bad bug will be within `distance` of the point.
  [[nodiscard]] bool BadBugWithin(rt::Point at, double distance) const;
  // Where the bug will be, if it is still free.
  [[nodiscard]] std::optional<rt::Point> Where(uintptr_t id) const;

 private:
  struct Flier {
    uintptr_t id = 0;
    rt::Point at;
    bool good = false;
  };
  std::vector<Flier> fliers_;
};

}  // namespace app::autoplay
