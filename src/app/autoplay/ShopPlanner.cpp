#include "app/autoplay/ShopPlanner.h"

#include <algorithm>
#include <limits>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Pets/Pet.h"
#include "game/UI/Screens/ShopScreen.h"

namespace app::autoplay {
namespace {

// A day with this many crowded waves is a day of crowds.
constexpr int kManyCrowds = 3;

// The price if the item is for sale and the coins cover it.
std::optional<uint32_t> Affordable(const ShopView& shop, const std::string& item) {
  const auto price = shop.prices.find(item);
  if (price == shop.prices.end() || !price->second || *price->second > shop.coins) return {};
  return price->second;
}

int32_t Owned(const std::map<std::string, int32_t>& counts, const std::string& item) {
  const auto found = counts.find(item);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

std::optional<std::string> ShopPlanner::NextPurchase(const ShopView& shop, int bossesTomorrow,
                                                     int crowdsTomorrow) {
  // A pet the player lacks, the cheapest first: every pet raises the day's score and keeps the
  // day alive.
  std::optional<std::string> best;
  uint32_t bestPrice = std::numeric_limits<uint32_t>::max();
  for (const auto& pet : game::ShopScreen::PetItems()) {
    const auto price = Affordable(shop, pet);
    if (price && Owned(shop.petLevels, pet) == 0 && *price < bestPrice) {
      best = pet;
      bestPrice = *price;
    }
  }
  if (best) return best;
  // A dim mak stick for each boss to come, and one to spare.
  const std::string dimmak = game::ChopStick::STICKTYPE_DIMMAKSTICK;
  if (bossesTomorrow > 0 && Owned(shop.sticks, dimmak) < bossesTomorrow + 1 &&
      Affordable(shop, dimmak)) {
    return dimmak;
  }
  // A boom stick blasts a crowd 25 times over and a sticky stick gathers for 20 frames, a few
  // crowds: one of each, when none is left, for a day of crowds.
  if (crowdsTomorrow >= kManyCrowds) {
    for (const char* kind :
         {game::ChopStick::STICKTYPE_BOOMSTICK, game::ChopStick::STICKTYPE_STICKYSTICK}) {
      if (Owned(shop.sticks, kind) == 0 && Affordable(shop, kind)) return kind;
    }
  }
  // Then levels, the cheapest first, which spreads them over the pets.
  for (const auto& pet : game::ShopScreen::PetItems()) {
    const auto price = Affordable(shop, pet);
    if (price && Owned(shop.petLevels, pet) > 0 && *price < bestPrice) {
      best = pet;
      bestPrice = *price;
    }
  }
  return best;
}

std::vector<std::string> ShopPlanner::ButtonsFor(const std::string& item) {
  return {"buy" + item + "button", "upgrade" + item + "button", "zerocharge" + item + "button"};
}

}  // namespace app::autoplay
