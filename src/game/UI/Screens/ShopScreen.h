#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/ShopItemButtons.h"
#include "game/Utils/RaffleList.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace rt {
class Button;
class TextLabel;
}  // namespace rt

namespace game {

class CoinCounter;
class ShopHost;

// The shop between two days: four pets and four kinds of special stick for coins, with Olfu the
// shopkeeper behind the counter. Every purchase goes into a working copy of the player's record;
// the copy replaces the game's record only when the player leaves with the done button, and the
// next day starts at once. Each day may give free items when its shop opens and hold some items
// back as out of stock.
class ShopScreen : public Screen {
 public:
  static constexpr const char* ASSET_CLASS = "Shop_Screen";

  // Item states.
  static constexpr const char* ITEMSTATE_BUY = "buy";
  static constexpr const char* ITEMSTATE_UPGRADE = "upgrade";
  static constexpr const char* ITEMSTATE_MAX = "max";
  static constexpr const char* ITEMSTATE_OUTOFSTOCK = "outofstock";

  // The price of an item that cannot be bought.
  static constexpr const char* NO_PRICE = " - - ";

  // Where the shopkeeper stands, and his place among the shop's display children.
  static constexpr double OlFuX = 155;
  static constexpr double OlFuY = 215;
  static constexpr std::size_t OLFU_CHILD_INDEX = 5;

  // The shopkeeper's clips.
  static constexpr const char* OLFU_BUY_STICK = "Olfu_Buy_Stick";
  static constexpr const char* OLFU_BUY_PET = "Olfu_Buy_Pet";

  // The info panel's texts of one item.
  struct FlavorText {
    std::string header;
    std::string usagetext;
    std::string infotext;
  };

  // `host` is the game around the shop; null takes the default host (SetDefaultHost).
  explicit ShopScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr,
                      std::shared_ptr<ShopHost> host = nullptr);
  ~ShopScreen() override;

  // The host of shops made without one (the game installs the controller at start-up).
  static void SetDefaultHost(std::shared_ptr<ShopHost> host);
  [[nodiscard]] static const std::shared_ptr<ShopHost>& DefaultHost();

  // The eight items on sale, pets first, in the order the shop prices them.
  [[nodiscard]] static const std::vector<std::string>& PetItems();
  [[nodiscard]] static const std::vector<std::string>& StickItems();
  // The idle clips of the shopkeeper and their tickets in the raffle.
  [[nodiscard]] static const std::vector<std::pair<std::string, int>>& OlfuIdleTickets();

  void onAddedToStage(rt::Event& event);
  void onRemovedFromStage(rt::Event& event);
  void onEnterFrame(rt::Event& event);

  void UpdatePrices();
  void ShowItemButton(const std::string& type, const std::string& state);
  void SetOutOfStockItems(const std::vector<std::string>& types);
  void AddShopStartInventoryAdditions();
  [[nodiscard]] bool IsItemInStock(const std::string& type) const;
  void ShowPet(const std::string& type);
  void ShowSticks(const std::string& type);
  void BuyPet(const std::string& type);
  void BuySticks(const std::string& type);
  void onOutOfStockOver();
  void onDoneClicked();

  void onBuyMantisClicked() { BuyPet(Pet::PETTYPE_MANTIS); }
  void onBuyTurtleClicked() { BuyPet(Pet::PETTYPE_TURTLE); }
  void onBuyFrogClicked() { BuyPet(Pet::PETTYPE_FROG); }
  void onBuyFishClicked() { BuyPet(Pet::PETTYPE_FISH); }
  void onBuyShockStickClicked() { BuySticks(ChopStick::STICKTYPE_SHOCKSTICK); }
  void onBuyBoomStickClicked() { BuySticks(ChopStick::STICKTYPE_BOOMSTICK); }
  void onBuyStickyStickClicked() { BuySticks(ChopStick::STICKTYPE_STICKYSTICK); }
  void onBuyDimmakStickClicked() { BuySticks(ChopStick::STICKTYPE_DIMMAKSTICK); }
  void onBuyMantisOver() { ShowPet(Pet::PETTYPE_MANTIS); }
  void onBuyTurtleOver() { ShowPet(Pet::PETTYPE_TURTLE); }
  void onBuyFrogOver() { ShowPet(Pet::PETTYPE_FROG); }
  void onBuyFishOver() { ShowPet(Pet::PETTYPE_FISH); }
  void onBuyShockStickOver() { ShowSticks(ChopStick::STICKTYPE_SHOCKSTICK); }
  void onBuyBoomStickOver() { ShowSticks(ChopStick::STICKTYPE_BOOMSTICK); }
  void onBuyStickyStickOver() { ShowSticks(ChopStick::STICKTYPE_STICKYSTICK); }
  void onBuyDimmakStickOver() { ShowSticks(ChopStick::STICKTYPE_DIMMAKSTICK); }

  // ---- For reading ---------------------------------------------------------------------------
  [[nodiscard]] const PlayerData& WorkingCopy() const { return playerData; }
  [[nodiscard]] const std::map<std::string, uint32_t>& BaseCosts() const { return baseCosts; }
  // The current price text of an item (a whole number, or NO_PRICE).
  [[nodiscard]] std::string ItemCost(const std::string& type) const;
  [[nodiscard]] const FlavorText* Flavor(const std::string& type) const;
  [[nodiscard]] const ShopItemButtons* ItemButtons(const std::string& type) const;
  [[nodiscard]] const std::shared_ptr<rt::DisplayObjectContainer>& Olfu() const { return olfu; }
  [[nodiscard]] const std::shared_ptr<ClipResource>& OlfuCurrent() const { return olFuCurrent; }
  [[nodiscard]] const std::shared_ptr<ClipResource>& OlfuBuySticks() const { return olFuBuySticks; }
  [[nodiscard]] const std::shared_ptr<ClipResource>& OlfuBuyPet() const { return olFuBuyPet; }
  [[nodiscard]] const RaffleList<std::shared_ptr<ClipResource>>& OlfuIdles() const {
    return olFuIdles;
  }
  [[nodiscard]] const std::shared_ptr<ClipResource>& TooExpensiveSignal() const {
    return tooExpensiveSignal;
  }

  // Shared by every shop: item type -> in stock. An item missing from it is out of stock.
  static std::map<std::string, bool> itemInventory;

 private:
  // A price as the shop holds it: coins, or none when the item cannot be bought.
  struct Price {
    bool forSale = true;
    // Wider than a coin bank: the price of the next of 2^32 - 1 sticks is more than any bank.
    uint64_t coins = 0;
  };

  void ShowTooExpensive();
  void SwitchOlfu(const std::shared_ptr<ClipResource>& clip);
  void AttachButtonHandlers();
  void AttachItemHandlers(const std::string& type, const std::function<void()>& onClick,
                          const std::function<void()>& onOver);
  void SetLabel(const std::string& name, const std::string& text) const;
  [[nodiscard]] uint64_t PriceInCoins(const std::string& type) const;
  [[nodiscard]] bool CanAfford(uint64_t price) const;
  void ShowCoins();
  [[nodiscard]] std::shared_ptr<ClipResource> MakeClip(const std::string& className) const;

  std::shared_ptr<ShopHost> host_;

  std::map<std::string, uint32_t> baseCosts;
  std::map<std::string, Price> itemCosts;
  std::map<std::string, FlavorText> flavorText;
  std::map<std::string, ShopItemButtons> itemButtons;
  PlayerData playerData;

  std::shared_ptr<rt::DisplayObjectContainer> olfu;
  RaffleList<std::shared_ptr<ClipResource>> olFuIdles;
  std::shared_ptr<ClipResource> olFuBuySticks;
  std::shared_ptr<ClipResource> olFuBuyPet;
  std::shared_ptr<ClipResource> olFuCurrent;
  std::shared_ptr<ClipResource> tooExpensiveSignal;
  CoinCounter* goldRemaining_ = nullptr;

  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection frameConnection_;
  rt::ConnectionList buttonHandlers_;
};

}  // namespace game
