/*
 * Runs the shop between two days on a private copy of the player's record. Arrival on the stage
 * copies the record from the host, adds the day's gifts, marks the stock, finds the item buttons
 * and prices everything; purchases then change only the copy, until the done button writes it back
 * and asks for the next day. UpdatePrices derives every button state and price from the copy, so
 * it must run after each change to it. Olfu's clips run beside this: each frame checks whether the
 * current one has ended and draws another.
 */
#include "game/UI/Screens/ShopScreen.h"

#include <algorithm>
#include <utility>

#include "game/Entities/LevelData.h"
#include "game/UI/Screens/ShopHost.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/TextLabel.h"

namespace game {
namespace {

// The buttons and price tag of one item in the shop's layout.
struct ItemLayout {
  std::string outOfStock;
  std::string buy;
  std::string upgrade;
  std::string max;  // empty for sticks, which have no maximum
  std::string price;
};

// Keyed by the same type strings as baseCosts and the player's record. The arrival code builds a
// ShopItemButtons from each entry, so an item missing here gets neither button nor price tag.
const std::map<std::string, ItemLayout>& ItemLayouts() {
  // For sticks the "buy" state (none held) is the zerocharge button and "upgrade" (some held)
  // the buy button.
  static const std::map<std::string, ItemLayout> kLayouts = {
      {Pet::PETTYPE_MANTIS,
       {"oosmantisbutton", "buymantisbutton", "upgrademantisbutton", "maxmantisbutton",
        "buymantisprice"}},
      {Pet::PETTYPE_TURTLE,
       {"oosturtlebutton", "buyturtlebutton", "upgradeturtlebutton", "maxturtlebutton",
        "buyturtleprice"}},
      {Pet::PETTYPE_FROG,
       {"oosfrogbutton", "buyfrogbutton", "upgradefrogbutton", "maxfrogbutton", "buyfrogprice"}},
      {Pet::PETTYPE_FISH,
       {"oosfishbutton", "buyfishbutton", "upgradefishbutton", "maxfishbutton", "buyfishprice"}},
      {ChopStick::STICKTYPE_SHOCKSTICK,
       {"oosshockstickbutton", "zerochargeshockstickbutton", "buyshockstickbutton", "",
        "shockstickprice"}},
      {ChopStick::STICKTYPE_BOOMSTICK,
       {"oosboomstickbutton", "zerochargeboomstickbutton", "buyboomstickbutton", "",
        "boomstickprice"}},
      {ChopStick::STICKTYPE_STICKYSTICK,
       {"oosstickystickbutton", "zerochargestickystickbutton", "buystickystickbutton", "",
        "stickystickprice"}},
      {ChopStick::STICKTYPE_DIMMAKSTICK,
       {"oosdimmakbutton", "zerochargedimmakbutton", "buydimmakbutton", "", "dimmakstickprice"}},
  };
  return kLayouts;
}

// The hit sound each stick kind makes when it is bought.
std::string StickHitSound(const std::string& type) {
  if (type == ChopStick::STICKTYPE_SHOCKSTICK) return Vandrelle::SOUND_STICK_SHOCKSTICK_HIT;
  if (type == ChopStick::STICKTYPE_BOOMSTICK) return Vandrelle::SOUND_STICK_BOOMSTICK_HIT;
  if (type == ChopStick::STICKTYPE_STICKYSTICK) return Vandrelle::SOUND_STICK_STICKYSTICK_HIT;
  if (type == ChopStick::STICKTYPE_DIMMAKSTICK) return Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT;
  return "";
}

// The stick's hit sound plays at half its own volume, under the till's ring.
constexpr double kStickHitVolume = 0.5;

// PetItems and StickItems decide what kind an item is; UpdatePrices walks the same two lists, so a
// new item must join one of them to be given as a gift or priced.
bool IsPet(const std::string& type) {
  const auto& pets = ShopScreen::PetItems();
  return std::find(pets.begin(), pets.end(), type) != pets.end();
}

bool IsStick(const std::string& type) {
  const auto& sticks = ShopScreen::StickItems();
  return std::find(sticks.begin(), sticks.end(), type) != sticks.end();
}

void RewindAndRemove(ClipResource& clip) {
  // The clip may already be off the display, so the parent is tested. The rewind matters because
  // onEnterFrame takes a clip standing at its last frame for a finished one.
  if (auto* parent = clip.parent()) parent->removeChild(&clip);
  clip.gotoAndStop(1);
}

// Kept in a function so that the slot is made at its first use, whatever the order in which other
// static objects are set up.
std::shared_ptr<ShopHost>& DefaultHostSlot() {
  static std::shared_ptr<ShopHost> host;
  return host;
}

}  // namespace

// Shared by all shops: the constructor empties it, and each arrival on the stage fills it again
// for the current day.
std::map<std::string, bool> ShopScreen::itemInventory;

// Sets up what does not depend on the day; the rest waits for onAddedToStage. A host passed in
// wins over the default one, and the default is copied now, so a later SetDefaultHost does not
// reach this shop.
ShopScreen::ShopScreen(std::shared_ptr<const rt::Timeline> timeline, std::shared_ptr<ShopHost> host)
    : Screen(std::move(timeline)), host_(host ? std::move(host) : DefaultHostSlot()) {
  soundKey = Vandrelle::SOUND_SHOP_MUSIC;
  shouldLoopSound = true;

  olfu = std::make_shared<rt::DisplayObjectContainer>();
  olfu->setName("olfu");
  olfu->setX(OlFuX);
  olfu->setY(OlFuY);
  for (const auto& [className, tickets] : OlfuIdleTickets()) {
    // Clips that could not be made are left out, so the draw holds no null entries.
    if (auto clip = MakeClip(className)) olFuIdles.AddItem(clip, tickets);
  }
  olFuBuySticks = MakeClip(OLFU_BUY_STICK);
  olFuBuyPet = MakeClip(OLFU_BUY_PET);

  // Starting prices, which UpdatePrices multiplies by level or quantity. The keys also serve as
  // the list of items put in stock at each opening.
  baseCosts = {
      {Pet::PETTYPE_MANTIS, 5},
      {Pet::PETTYPE_TURTLE, 10},
      {Pet::PETTYPE_FROG, 15},
      {Pet::PETTYPE_FISH, 20},
      {ChopStick::STICKTYPE_SHOCKSTICK, 15},
      {ChopStick::STICKTYPE_BOOMSTICK, 15},
      {ChopStick::STICKTYPE_STICKYSTICK, 20},
      {ChopStick::STICKTYPE_DIMMAKSTICK, 25},
  };
  for (const auto& [type, cost] : baseCosts) itemCosts[type] = Price{true, cost};

  // Texts for the info panel. For an item without an entry, ShowPet and ShowSticks leave the panel
  // as it was.
  flavorText = {
      {Pet::PETTYPE_MANTIS,
       {"Mantis", "Mantis will hunt and devour any dead bugs on the table.",
        "Increases movement and hunting speed."}},
      {Pet::PETTYPE_TURTLE,
       {"Turtle", "Turtle will eat multiple dead bugs in one bite as he patrols.",
        "Can go longer without being fed. Likes to eat bad bugs at Level 6 and above."}},
      {Pet::PETTYPE_FISH,
       {"Fish", "Drop captured bugs on the rim of the Fish Bowl to feed it.",
        "Greatly increases gold gained from being fed bugs."}},
      {Pet::PETTYPE_FROG,
       {"Frog", "Frog will eat any bug that flies or is held in chopsticks over its head.",
        "Increases eating range. Immune to bad bugs at Level 7 and above."}},
      {ChopStick::STICKTYPE_SHOCKSTICK,
       {"Shock", "Click and drag Shock Sticks to zap bugs in your path.",
        "Excellent for zapping bugs one at a time or frying a swarm."}},
      {ChopStick::STICKTYPE_STICKYSTICK,
       {"Sticky",
        "Click and drag Sticky Sticks to capture multiple bugs. Release them to the table in a "
        "pile.",
        "Great for feeding pets a large meal directly, or snatching crickets."}},
      {ChopStick::STICKTYPE_BOOMSTICK,
       {"Boom", "Click with Boom Sticks to blow up bugs in an area.",
        "The loud noise can scare pets into premature evacuation."}},
      {ChopStick::STICKTYPE_DIMMAKSTICK,
       {"Dim Mak", "Click and drag Dim Mak sticks to erase bugs from existence.",
        "Wipes away bad bugs and are very lethal against all bosses."}},
  };

  itemInventory.clear();

  // Belongs to the layout, so it is only pointed to; ShowCoins copes with a layout that has none.
  goldRemaining_ = dynamic_cast<CoinCounter*>(findDescendantByName("goldremaining").get());

  // Only the shop's own arrival counts. Were an event aimed at a child let through, the opening
  // would run again, with its gifts and its fresh copy of the record.
  addedConnection_ = addEventListener(rt::EventType::AddedToStage, [this](rt::Event& event) {
    if (event.target == this) onAddedToStage(event);
  });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    if (event.target == this) onRemovedFromStage(event);
  });
}

ShopScreen::~ShopScreen() {
  // The signal removes itself through a callback that reaches this shop: cut it first.
  if (tooExpensiveSignal) tooExpensiveSignal->doneCallback = nullptr;
}

void ShopScreen::SetDefaultHost(std::shared_ptr<ShopHost> host) {
  DefaultHostSlot() = std::move(host);
}

const std::shared_ptr<ShopHost>& ShopScreen::DefaultHost() {
  return DefaultHostSlot();
}

const std::vector<std::string>& ShopScreen::PetItems() {
  static const std::vector<std::string> kPets = {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE,
                                                 Pet::PETTYPE_FROG, Pet::PETTYPE_FISH};
  return kPets;
}

const std::vector<std::string>& ShopScreen::StickItems() {
  static const std::vector<std::string> kSticks = {
      ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_BOOMSTICK,
      ChopStick::STICKTYPE_STICKYSTICK, ChopStick::STICKTYPE_DIMMAKSTICK};
  return kSticks;
}

// The numbers are shares in a random draw: four plain idles with 5 each and three show pieces with
// 1 each make 23 tickets, 3 of them for show pieces.
const std::vector<std::pair<std::string, int>>& ShopScreen::OlfuIdleTickets() {
  // The plain idles come round often; the three show pieces now and then.
  static const std::vector<std::pair<std::string, int>> kIdles = {
      {"Olfu_Idle", 5}, {"Olfu_Idle_2", 5}, {"Olfu_Idle_3", 5},   {"Olfu_Idle_4", 5},
      {"Olfu_YMCA", 1}, {"Olfu_Giggle", 1}, {"Olfu_Fireball", 1},
  };
  return kIdles;
}

// ---- Opening and leaving -----------------------------------------------------------------------

void ShopScreen::onAddedToStage(rt::Event& /*event*/) {
  const LevelData* day = host_ ? host_->CurrentDay() : nullptr;
  if (day != nullptr) SetLabel("daydisplay", day->levelName);

  if (host_ && host_->GameRecord() != nullptr) playerData.UpdatePlayerData(*host_->GameRecord());

  // Follows the copying of the record, which would otherwise overwrite the gifts, and comes before
  // UpdatePrices, which must count them.
  AddShopStartInventoryAdditions();

  // Everything is put in stock first and the day's exceptions are taken out after; the other way
  // round would undo the exceptions.
  for (const auto& [type, cost] : baseCosts) itemInventory[type] = true;
  if (day != nullptr) SetOutOfStockItems(day->shopOutOfStockItems);

  // Searched for only until it is found: it is taken off the layout below, so a later search by
  // name would miss it. The member keeps it alive meanwhile.
  if (!tooExpensiveSignal) {
    tooExpensiveSignal =
        std::dynamic_pointer_cast<ClipResource>(findDescendantByName("tooexpensivesignal"));
  }
  if (tooExpensiveSignal) {
    tooExpensiveSignal->soundKey = Vandrelle::SOUND_SHOP_BUZZ;
    tooExpensiveSignal->doneCallback = [](ClipResource& clip) {
      if (auto* parent = clip.parent()) parent->removeChild(&clip);
    };
    // Stays off the display until ShowTooExpensive puts it back.
    if (auto* parent = tooExpensiveSignal->parent()) parent->removeChild(tooExpensiveSignal.get());
  }

  // On a second opening olfu is still a child of the shop, so it is not added again.
  if (olfu->parent() != this) addChildAt(olfu, OLFU_CHILD_INDEX);

  itemButtons.clear();
  for (const auto& [type, layout] : ItemLayouts()) {
    std::map<std::string, std::string> names = {{ITEMSTATE_OUTOFSTOCK, layout.outOfStock},
                                                {ITEMSTATE_BUY, layout.buy},
                                                {ITEMSTATE_UPGRADE, layout.upgrade}};
    // Sticks get no entry for the top state, so Button returns null for it and the wiring passes
    // over it.
    if (!layout.max.empty()) names[ITEMSTATE_MAX] = layout.max;
    itemButtons[type] = ShopItemButtons(*this, names, layout.price);
  }
  // Needs the copied record, the stock and the item buttons, all of which are ready only at this
  // point.
  UpdatePrices();

  frameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                      [this](rt::Event& event) { onEnterFrame(event); });
  AttachButtonHandlers();

  ShowCoins();
  SoundManager::PlaySingle(Vandrelle::SOUND_SHOP_ENTER);
}

void ShopScreen::onRemovedFromStage(rt::Event& /*event*/) {
  // Stops the clip changes while the shop is off the stage; the next arrival connects again.
  frameConnection_.disconnect();
  buttonHandlers_.clear();
  SoundManager::PlaySingle(Vandrelle::SOUND_SHOP_LEAVE);
}

void ShopScreen::AttachButtonHandlers() {
  buttonHandlers_.clear();
  AttachItemHandlers(
      Pet::PETTYPE_MANTIS, [this] { onBuyMantisClicked(); }, [this] { onBuyMantisOver(); });
  AttachItemHandlers(
      Pet::PETTYPE_TURTLE, [this] { onBuyTurtleClicked(); }, [this] { onBuyTurtleOver(); });
  AttachItemHandlers(
      Pet::PETTYPE_FROG, [this] { onBuyFrogClicked(); }, [this] { onBuyFrogOver(); });
  AttachItemHandlers(
      Pet::PETTYPE_FISH, [this] { onBuyFishClicked(); }, [this] { onBuyFishOver(); });
  AttachItemHandlers(
      ChopStick::STICKTYPE_SHOCKSTICK, [this] { onBuyShockStickClicked(); },
      [this] { onBuyShockStickOver(); });
  AttachItemHandlers(
      ChopStick::STICKTYPE_BOOMSTICK, [this] { onBuyBoomStickClicked(); },
      [this] { onBuyBoomStickOver(); });
  AttachItemHandlers(
      ChopStick::STICKTYPE_STICKYSTICK, [this] { onBuyStickyStickClicked(); },
      [this] { onBuyStickyStickOver(); });
  AttachItemHandlers(
      ChopStick::STICKTYPE_DIMMAKSTICK, [this] { onBuyDimmakStickClicked(); },
      [this] { onBuyDimmakStickOver(); });
  if (auto* done = dynamic_cast<rt::Button*>(findDescendantByName("doneshoppingbutton").get())) {
    buttonHandlers_ +=
        done->addEventListener(rt::EventType::Click, [this](rt::Event&) { onDoneClicked(); });
  }
}

void ShopScreen::AttachItemHandlers(const std::string& type, const std::function<void()>& onClick,
                                    const std::function<void()>& onOver) {
  auto it = itemButtons.find(type);
  if (it == itemButtons.end()) return;
  const ShopItemButtons& item = it->second;
  // Every connection goes into buttonHandlers_, so one clear() silences the whole shop. Null
  // buttons, for states the item lacks, are skipped.
  auto listen = [this](rt::Button* button, rt::EventType eventType, std::function<void()> action) {
    if (button == nullptr) return;
    buttonHandlers_ +=
        button->addEventListener(eventType, [run = std::move(action)](rt::Event&) { run(); });
  };
  // This button gets no click action, so an item out of stock cannot be bought through it.
  listen(item.Button(ITEMSTATE_OUTOFSTOCK), rt::EventType::MouseOver,
         [this] { onOutOfStockOver(); });
  for (const char* state : {ITEMSTATE_BUY, ITEMSTATE_UPGRADE}) {
    listen(item.Button(state), rt::EventType::MouseOver, onOver);
    listen(item.Button(state), rt::EventType::Click, onClick);
  }
  // A pet at the top level still tells about itself, but sells nothing.
  listen(item.Button(ITEMSTATE_MAX), rt::EventType::MouseOver, onOver);
}

void ShopScreen::onEnterFrame(rt::Event& /*event*/) {
  // A running clip is left to reach its last frame. This holds for the purchase clips too, so the
  // idles come back by themselves after a sale.
  if (olFuCurrent && olFuCurrent->currentFrame() < olFuCurrent->totalFrames()) return;
  if (olFuCurrent) RewindAndRemove(*olFuCurrent);
  // With nothing to draw, the pointer becomes null and the next frame simply tries again.
  olFuCurrent = olFuIdles.GetRandomItem().value_or(nullptr);
  if (!olFuCurrent) return;
  olfu->addChild(olFuCurrent);
  olFuCurrent->gotoAndPlay(1);
}

void ShopScreen::onDoneClicked() {
  // The way out goes dead first, so that a second click cannot start the next day twice.
  buttonHandlers_.clear();
  if (!host_) return;
  // Purchases reach the game's record here, and must do so before PlayNextLevel moves the game on.
  if (PlayerData* record = host_->GameRecord()) record->UpdatePlayerData(playerData);
  host_->PlayNextLevel();
}

// ---- Stock and prices --------------------------------------------------------------------------

void ShopScreen::AddShopStartInventoryAdditions() {
  const LevelData* day = host_ ? host_->CurrentDay() : nullptr;
  if (day == nullptr) return;
  for (const std::string& type : day->ShopStartGifts()) {
    // A gift that is neither pet nor stick is ignored.
    if (IsPet(type)) {
      playerData.addPetType(type);
    } else if (IsStick(type)) {
      playerData.addStickType(type);
    }
  }
}

void ShopScreen::SetOutOfStockItems(const std::vector<std::string>& types) {
  for (const std::string& type : types) itemInventory[type] = false;
}

// An item with no entry counts as out of stock.
bool ShopScreen::IsItemInStock(const std::string& type) const {
  auto it = itemInventory.find(type);
  return it != itemInventory.end() && it->second;
}

// Sets a state and a price for each item from its stock and from what the player holds, then
// brushes up the tags and the dimming. Being out of stock outranks everything else, even a pet at
// its top level.
void ShopScreen::UpdatePrices() {
  for (const std::string& type : PetItems()) {
    const int32_t level = playerData.getPetLevel(type);
    // The price grows with the level: a Turtle with base 10 costs 10 at level 0 and 40 at level 3.
    // The max keeps a negative level from giving a price of zero or a huge unsigned number.
    const uint64_t cost = uint64_t{baseCosts[type]} * static_cast<uint64_t>(std::max(1, level + 1));
    std::string state;
    if (!IsItemInStock(type)) {
      state = ITEMSTATE_OUTOFSTOCK;
      itemCosts[type] = Price{false, 0};
    } else if (level >= static_cast<int32_t>(Pet::MAX_PET_LEVEL)) {
      state = ITEMSTATE_MAX;
      itemCosts[type] = Price{false, 0};
    } else {
      state = level > 0 ? ITEMSTATE_UPGRADE : ITEMSTATE_BUY;
      itemCosts[type] = Price{true, cost};
    }
    ShowItemButton(type, state);
  }
  for (const std::string& type : StickItems()) {
    const uint32_t held = playerData.getStickQuantity(type);
    // The next stick costs the base times one more than the number held: with 4 Shock Sticks at
    // base 15 that is 75. Widening before the addition keeps a full 32-bit quantity from wrapping
    // to 0.
    const uint64_t cost = uint64_t{baseCosts[type]} * (uint64_t{held} + 1);
    std::string state;
    if (!IsItemInStock(type)) {
      state = ITEMSTATE_OUTOFSTOCK;
      itemCosts[type] = Price{false, 0};
    } else {
      // Sticks have no top state, so their price goes on rising with the quantity.
      state = held > 0 ? ITEMSTATE_UPGRADE : ITEMSTATE_BUY;
      itemCosts[type] = Price{true, cost};
    }
    ShowItemButton(type, state);
  }
  for (auto& [type, item] : itemButtons) {
    item.ShowPrice(ItemCost(type));
    const Price& price = itemCosts[type];
    // Items not for sale are never dimmed for their price. This must follow ShowItemButton, which
    // resets the alpha and sets the state that ShowAffordable works on.
    item.ShowAffordable(!price.forSale || CanAfford(price.coins));
  }
}

void ShopScreen::ShowItemButton(const std::string& type, const std::string& state) {
  auto it = itemButtons.find(type);
  if (it != itemButtons.end()) it->second.ShowState(state);
}

std::string ShopScreen::ItemCost(const std::string& type) const {
  auto it = itemCosts.find(type);
  if (it == itemCosts.end() || !it->second.forSale) return NO_PRICE;
  return std::to_string(it->second.coins);
}

// Here 0 means not for sale, not free. CanAfford lets 0 pass, so a caller cannot take its yes as
// proof that the item is on sale.
uint64_t ShopScreen::PriceInCoins(const std::string& type) const {
  auto it = itemCosts.find(type);
  return it == itemCosts.end() || !it->second.forSale ? 0 : it->second.coins;
}

bool ShopScreen::CanAfford(uint64_t price) const {
  // A price equal to the purse can be paid: 15 coins buy an item at 15.
  return price <= playerData.GetCurrentCoins();
}

const ShopScreen::FlavorText* ShopScreen::Flavor(const std::string& type) const {
  auto it = flavorText.find(type);
  return it == flavorText.end() ? nullptr : &it->second;
}

const ShopItemButtons* ShopScreen::ItemButtons(const std::string& type) const {
  auto it = itemButtons.find(type);
  return it == itemButtons.end() ? nullptr : &it->second;
}

// ---- Purchases ---------------------------------------------------------------------------------

void ShopScreen::BuyPet(const std::string& type) {
  // Read before anything changes, because UpdatePrices below replaces it with the price of the
  // next level.
  const uint64_t price = PriceInCoins(type);
  if (!CanAfford(price)) {
    ShowTooExpensive();
    return;
  }
  // A pet at the top level has price 0 and so gets past the purse test; it is stopped here with a
  // buzz and no coins are spent.
  if (playerData.getPetLevel(type) >= static_cast<int32_t>(Pet::MAX_PET_LEVEL)) {
    SoundManager::PlaySingle(Vandrelle::SOUND_SHOP_BUZZ);
    return;
  }
  // Affordable, so within the bank.
  playerData.SpendCoins(static_cast<uint32_t>(price));
  playerData.addPetType(type);
  ShowCoins();
  // Runs after both the payment and the new level. With 20 coins a level 1 Mantis costs 10; at
  // level 2 the next step costs 15, and the 10 coins left dim its button.
  UpdatePrices();
  ShowPet(type);
  SwitchOlfu(olFuBuyPet);
  SoundManager::PlaySingle(Vandrelle::SOUND_SHOP_BUY_PET);
  SoundManager::PlaySingle(Vandrelle::SOUND_PET_UPGRADE);
}

void ShopScreen::BuySticks(const std::string& type) {
  const uint64_t price = PriceInCoins(type);
  if (!CanAfford(price)) {
    ShowTooExpensive();
    return;
  }
  // Affordable, so within the bank.
  playerData.SpendCoins(static_cast<uint32_t>(price));
  // Added after the price was read, since each stick held raises the cost of the next. There is no
  // upper limit to test, unlike in BuyPet.
  playerData.addStickType(type);
  ShowCoins();
  UpdatePrices();
  ShowSticks(type);
  SwitchOlfu(olFuBuySticks);
  SoundManager::PlaySingle(Vandrelle::SOUND_SHOP_BUY_STICKS);
  SoundManager::PlaySingle(StickHitSound(type), kStickHitVolume);
}

void ShopScreen::ShowTooExpensive() {
  if (!tooExpensiveSignal) return;
  // Taking it off first rewinds it, so a second refusal plays it from the start.
  if (tooExpensiveSignal->parent() == this) removeChild(tooExpensiveSignal.get());
  // Added as the last child, so the signal lies above the shelves.
  addChild(tooExpensiveSignal);
  tooExpensiveSignal->gotoAndPlay(1);
}

void ShopScreen::SwitchOlfu(const std::shared_ptr<ClipResource>& clip) {
  // Without a purchase clip the sale still stands and the current idle plays on.
  if (!clip) return;
  // Cuts the running clip short, so that olfu shows one clip at a time and the old one starts from
  // frame 1 when it is drawn again.
  if (olFuCurrent) RewindAndRemove(*olFuCurrent);
  olFuCurrent = clip;
  olfu->addChild(olFuCurrent);
  olFuCurrent->gotoAndPlay(1);
}

void ShopScreen::ShowCoins() {
  if (goldRemaining_ != nullptr) goldRemaining_->SetCoins(playerData.GetCurrentCoins());
}

// ---- The info panel ----------------------------------------------------------------------------

void ShopScreen::ShowPet(const std::string& type) {
  const FlavorText* text = Flavor(type);
  if (text == nullptr) return;
  const int32_t level = playerData.getPetLevel(type);
  // Pets have no quantity, so the number left by a stick shown earlier is wiped.
  SetLabel("stickrecharges", "");
  SetLabel("header", text->header);
  // Level 0 means the pet is not owned yet and reads "Buy!"; a level of 3 reads "Level 3".
  SetLabel("statsheader", level > 0 ? "Level " + std::to_string(level) : "Buy!");
  SetLabel("usageheader", "Feeding:");
  SetLabel("usagetext", text->usagetext);
  SetLabel("infoheader", "Upgrades:");
  SetLabel("infotext", text->infotext);
}

void ShopScreen::ShowSticks(const std::string& type) {
  const FlavorText* text = Flavor(type);
  if (text == nullptr) return;
  // The quantity comes from the shop's own copy, so after a purchase it already includes the new
  // sticks.
  SetLabel("stickrecharges", std::to_string(playerData.getStickQuantity(type)));
  SetLabel("header", text->header);
  SetLabel("statsheader", "Sticks");
  SetLabel("usageheader", "Using:");
  SetLabel("usagetext", text->usagetext);
  SetLabel("infoheader", "Tips:");
  SetLabel("infotext", text->infotext);
}

void ShopScreen::onOutOfStockOver() {
  // Wipes what the last item wrote; the two labels left out of this list get the notice below.
  for (const char* name :
       {"stickrecharges", "header", "statsheader", "usageheader", "infoheader"}) {
    SetLabel(name, "");
  }
  SetLabel("usagetext", "Out Of Stock");
  SetLabel("infotext", "This item is not yet available");
}

void ShopScreen::SetLabel(const std::string& name, const std::string& text) const {
  // A name that is missing or belongs to something other than a text label is passed over in
  // silence, so a layout may leave labels out.
  if (auto* label = dynamic_cast<rt::TextLabel*>(findDescendantByName(name).get())) {
    label->setText(text);
  }
}

std::shared_ptr<ClipResource> ShopScreen::MakeClip(const std::string& className) const {
  // Without a runtime or an asset library the shop still opens, only without these clips; the
  // constructor and SwitchOlfu both test for null.
  if (!rt::Runtime::installed() || rt::Runtime::current().services().assets == nullptr) {
    return nullptr;
  }
  return rt::Runtime::current().assets().createAs<ClipResource>(className);
}

}  // namespace game
