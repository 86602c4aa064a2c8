#pragma once

#include <memory>

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

class ShopHost;

// Registers the clip class "ShopScreen" (made from the Shop_Screen asset's timeline) and the plain
// class "CoinCounter" (made from the Coin_Counter asset), and makes the game controller the host
// of every shop.
void RegisterShopClasses(rt::ClassRegistry& registry);

// The controller as the shop's host: its record, its current day and its way to the next day.
[[nodiscard]] std::shared_ptr<ShopHost> MakeControllerShopHost();

}  // namespace game
