/*
 * Compares each later frame with the first; a layer with no frames or one is not animated.
 */
#include "runtime/display/Timeline.h"

namespace rt {

bool TimelineLayer::animated() const {
  for (std::size_t i = 1; i < frames.size(); ++i) {
    if (!(frames[i] == frames[0])) return true;
  }
  return false;
}

}  // namespace rt
