/*
 * Predicts where the table's bugs will be some frames on, and finds crowds and nearby bad bugs
 * from that prediction. The constructor fills the list of fliers once and the queries only read
 * it, so a newer sight needs a new Swarm.
 */
#include "app/autoplay/Swarm.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/BugMotion.h"
#include "app/autoplay/TableSight.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/UI/Screens/LevelPlayScreen.h"

namespace app::autoplay {
namespace {

double Distance(rt::Point a, rt::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

bool IsFreeGoodBug(const BugView& bug) {
  return bug.place == game::LevelPlayScreen::TAG_MOVING && !bug.isBoss && !bug.isBad &&
         !bug.beingEaten &&
         (bug.state == game::Bug::STATE_MOVING || bug.state == game::Bug::STATE_IDLE);
}

Swarm::Swarm(const TableSight& sight, int frames) {
  // With no table seen the list stays empty, and every query finds nothing.
  if (sight.now == nullptr) return;
  for (const auto& bug : sight.now->bugs) {
    const bool good = IsFreeGoodBug(bug);
    const bool bad = bug.isBad && bug.place == game::LevelPlayScreen::TAG_MOVING;
    if (!good && !bad) continue;
    const BugMotion motion = sight.MotionOf(bug);
    fliers_.push_back({bug.id, motion.At(frames), good});
  }
}

std::optional<SwarmSpot> Swarm::Densest(double reach, double clearance, std::size_t least) const {
  std::optional<SwarmSpot> best;
  for (const auto& middle : fliers_) {
    if (!middle.good) continue;
    // The crowd around this bug, aimed at at its middle.
    rt::Point sum{0, 0};
    std::vector<uintptr_t> taken;
    for (const auto& other : fliers_) {
      // The middle bug counts itself, at distance 0, so a positive reach never leaves the mean
      // below dividing by zero.
      if (other.good && Distance(middle.at, other.at) < reach) {
        taken.push_back(other.id);
        sum.x += other.at.x;
        sum.y += other.at.y;
      }
    }
    // A tie keeps the earlier crowd: after one of 4, another 4 is skipped, while 5 goes on to the
    // clearance test.
    if (taken.size() < least || (best && taken.size() <= best->bugs.size())) continue;
    const auto count = static_cast<double>(taken.size());
    const rt::Point centre{sum.x / count, sum.y / count};
    // Clearance is measured from the mean, not the middle bug; a crowd that fails leaves the best
    // so far in place.
    if (BadBugWithin(centre, clearance)) continue;
    best = SwarmSpot{centre, std::move(taken)};
  }
  return best;
}

bool Swarm::BadBugWithin(rt::Point at, double distance) const {
  return std::any_of(fliers_.begin(), fliers_.end(), [&](const Flier& flier) {
    return !flier.good && Distance(flier.at, at) < distance;
  });
}

std::optional<rt::Point> Swarm::Where(uintptr_t id) const {
  for (const auto& flier : fliers_) {
    // A bad bug's id gives nothing, like one the constructor left out.
    if (flier.id == id && flier.good) return flier.at;
  }
  return {};
}

}  // namespace app::autoplay
