#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Timeline.h"

namespace game {

// The boss's health over the table: frame 1 shows the bar full, frame 100 empty. It is visible
// exactly while a boss has health left to show.
class BossBar : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "BossBar";

  explicit BossBar(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~BossBar() override;

  // Shows the share of health left, 1 full; 0 or less hides the bar.
  void SetLifePercent(double fraction = 1);
};

}  // namespace game
