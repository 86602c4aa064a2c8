#pragma once

#include <cstdint>

#include "app/autoplay/BugMotion.h"
#include "app/autoplay/GameView.h"

namespace app::autoplay {

// What the player remembers of the table it saw: the frame it saw it after, and the two frames
// before that, so that it can judge how things move.
struct TableSight {
  uint64_t frame = 0;  // the frame after which `now` was seen
  const TableView* now = nullptr;
  const TableView* before = nullptr;
  const TableView* earlier = nullptr;

  // How the bug, as seen now, has been moving.
  [[nodiscard]] BugMotion MotionOf(const BugView& bug) const {
    return {bug, before != nullptr ? before->Bug(bug.id) : nullptr,
            earlier != nullptr ? earlier->Bug(bug.id) : nullptr};
  }
};

}  // namespace app::autoplay
