/*
 * Connects the shop to the running game: registration installs an adapter over the static
 * controller as the default host, so a shop the registry builds from a timeline alone still finds
 * its record, day and next level.
 */
#include "game/UI/Screens/ShopScreenClasses.h"

#include <utility>

#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/ShopHost.h"
#include "game/UI/Screens/ShopScreen.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "game/Vandrelle.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {
namespace {

class ControllerShopHost : public ShopHost {
 public:
  // Lends the controller's record without passing ownership, and looks it up at each call, so a
  // record replaced in between is picked up.
  PlayerData* GameRecord() override { return Vandrelle::playerData.get(); }
  const LevelData* CurrentDay() override { return Vandrelle::GetCurrentLevelData(); }
  void PlayNextLevel() override { Vandrelle::PlayNextLevel(); }
};

}  // namespace

std::shared_ptr<ShopHost> MakeControllerShopHost() {
  return std::make_shared<ControllerShopHost>();
}

void RegisterShopClasses(rt::ClassRegistry& registry) {
  ShopScreen::SetDefaultHost(MakeControllerShopHost());
  registry.registerClipClass("ShopScreen", [](std::shared_ptr<const rt::Timeline> timeline) {
    return std::make_shared<ShopScreen>(std::move(timeline));
  });
  CoinCounter::Register(registry);
}

}  // namespace game
