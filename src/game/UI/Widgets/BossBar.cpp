#include "game/UI/Widgets/BossBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/platform/Numbers.h"

namespace game {

BossBar::BossBar(std::shared_ptr<const rt::Timeline> timeline) : ClipResource(std::move(timeline)) {
  shouldAutoPlay = false;
  SetLifePercent(1);
}

BossBar::~BossBar() = default;

void BossBar::SetLifePercent(double fraction) {
  // Frame 0 stands for the first frame; more than full health shows the bar full.
  const double shown = std::clamp(fraction, 0.0, 1.0);
  const uint32_t frame = rt::ToUint32(std::floor((1 - shown) * 100));
  gotoAndStop(frame == 0 ? 1 : static_cast<int>(frame));
  setVisible(fraction > 0);
}

}  // namespace game
