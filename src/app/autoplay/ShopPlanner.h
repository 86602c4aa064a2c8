#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/GameView.h"

namespace app::autoplay {

// The buying plan between two days: every pet the shop has that the player lacks, dim mak sticks
// before a day with bosses, boom and sticky sticks before a day whose waves bring crowds, then
// the cheapest pet level, until the coins run out.
class ShopPlanner {
 public:
  // The item to buy next, or nothing when the shopping is done. `bossesTomorrow` is how many
  // boss waves the next day brings, `crowdsTomorrow` how many of its waves bring a crowd.
  [[nodiscard]] static std::optional<std::string> NextPurchase(const ShopView& shop,
                                                               int bossesTomorrow,
                                                               int crowdsTomorrow);
  // The names the item's buying button has in its states; one of them is on display.
  [[nodiscard]] static std::vector<std::string> ButtonsFor(const std::string& item);
};

}  // namespace app::autoplay
