/*
 * Checks the shop from opening to leaving, through the real clip assets. On opening, the shop
 * copies the player's record from its host and adds the day's free items to the copy; purchases
 * change that copy, and the done button writes it back before asking the host for the next day.
 * The tests press buttons by sending events to them and then read the labels, the visible buttons,
 * the working copy and the recorded sounds. Most use a fake host, so its record and day must be
 * filled in before the shop is opened. The last fixture runs the same shop against the game's own
 * static state.
 */
#include "game/UI/Screens/ShopScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Entities/GenerateNewLevelData.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/ShopHost.h"
#include "game/UI/Screens/ShopScreenClasses.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/Random.h"

namespace {

using game::ChopStick;
using game::Pet;
using game::ShopScreen;
using game::Vandrelle;

// The game around the shop, as the shop sees it.
class FakeHost : public game::ShopHost {
 public:
  game::PlayerData* GameRecord() override { return &record; }
  const game::LevelData* CurrentDay() override { return &day; }
  void PlayNextLevel() override {
    ++nextLevelCalls;
    // Taken at the moment of the call, so a test can tell whether the record had already been
    // written back by then.
    coinsWhenLeaving = record.GetCurrentCoins();
  }

  game::PlayerData record;
  game::LevelData day;
  int nextLevelCalls = 0;
  uint32_t coinsWhenLeaving = 0;
};

// Every key the shop plays, each with a sound of its own so that the recording tells them apart.
const std::vector<std::string> kShopSoundKeys = {
    Vandrelle::SOUND_SHOP_MUSIC,           Vandrelle::SOUND_SHOP_ENTER,
    Vandrelle::SOUND_SHOP_LEAVE,           Vandrelle::SOUND_SHOP_BUZZ,
    Vandrelle::SOUND_SHOP_BUY_PET,         Vandrelle::SOUND_SHOP_BUY_STICKS,
    Vandrelle::SOUND_PET_UPGRADE,          Vandrelle::SOUND_STICK_SHOCKSTICK_HIT,
    Vandrelle::SOUND_STICK_BOOMSTICK_HIT,  Vandrelle::SOUND_STICK_STICKYSTICK_HIT,
    Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT};

// Gives each key its own clip class name, which Played() compares with the recorded events to get
// back to the key.
std::string SoundOf(const std::string& key) {
  return "Sound_" + key;
}

class ShopScreenTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The classes are registered before the assets are loaded, so that the clips in them can be
    // made as these classes.
    game::RegisterAnimationClasses(env.classes);
    game::CoinCounter::Register(env.classes);
    // The host is read when a shop is made, not here. The lambda keeps a plain pointer to the
    // fixture, so it must not be called after the fixture is gone.
    env.classes.registerClipClass("ShopScreen", [this](std::shared_ptr<const rt::Timeline> t) {
      return std::make_shared<ShopScreen>(std::move(t), host);
    });
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    RegisterShopSounds();
  }

  static void RegisterShopSounds() {
    for (const std::string& key : kShopSoundKeys) {
      // Every key gets volume 1, so a different volume in a recorded event was chosen by the shop.
      game::SoundManager::AddSoundLoopKey(key, gametest::Sound(SoundOf(key)), 1);
    }
  }

  std::shared_ptr<ShopScreen> OpenShop() {
    auto shop = env.assets->createAs<ShopScreen>(ShopScreen::ASSET_CLASS);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. Callers may therefore get null.
    EXPECT_NE(shop, nullptr);
    // Joining the stage is what starts the shop's music, so each test sees a shop that is already
    // running.
    if (shop) env.stage->addChild(shop);
    return shop;
  }

  // The keys played since the last call, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> keys;
    for (const auto& event : env.audio.events()) {
      // Stops and other kinds of event are skipped, and so are sounds that belong to none of the
      // shop's keys.
      if (event.kind != rt::RecordingAudioOutput::EventKind::kPlay) continue;
      for (const std::string& key : kShopSoundKeys) {
        if (event.clipClassName == SoundOf(key)) keys.push_back(key);
      }
    }
    // Reading empties the recording. Tests also call this just to drop earlier sounds, and
    // anything else read from the events, such as a volume, has to be read first.
    env.audio.clearEvents();
    return keys;
  }

  double VolumeOfLastPlay(const std::string& key) const {
    // Stays at -1 if the key was not played, which no real volume equals.
    double volume = -1;
    for (const auto& event : env.audio.events()) {
      if (event.kind == rt::RecordingAudioOutput::EventKind::kPlay &&
          event.clipClassName == SoundOf(key)) {
        volume = event.volume;
      }
    }
    return volume;
  }

  static rt::Button* ButtonOf(const ShopScreen& shop, const std::string& name) {
    // Null if there is no such name or if it is not a button. The pointer does not own the button,
    // so it is good only while the shop keeps it.
    return dynamic_cast<rt::Button*>(shop.findDescendantByName(name).get());
  }
  static std::string Text(const ShopScreen& shop, const std::string& name) {
    auto* label = dynamic_cast<rt::TextLabel*>(shop.findDescendantByName(name).get());
    // A missing label gives a text that names it, so a comparison fails with a clear message
    // instead of a crash.
    return label ? label->text() : "<no label " + name + ">";
  }
  static void Send(rt::Button* button, rt::EventType type) {
    // Ends only this helper; the test that called it records the failure and goes on.
    ASSERT_NE(button, nullptr);
    rt::Event event;
    event.type = type;
    // Sent straight to the button, with no pointer position involved. It therefore reaches buttons
    // that are hidden, and those of a shop that has left the stage.
    button->dispatchEvent(event);
  }
  static void Click(const ShopScreen& shop, const std::string& name) {
    Send(ButtonOf(shop, name), rt::EventType::Click);
  }
  static void Over(const ShopScreen& shop, const std::string& name) {
    Send(ButtonOf(shop, name), rt::EventType::MouseOver);
  }
  // The names of the item's buttons that are visible.
  static std::vector<std::string> VisibleButtons(const ShopScreen& shop, const std::string& type) {
    std::vector<std::string> visible;
    for (const auto& [state, button] : shop.ItemButtons(type)->Buttons()) {
      if (button->visible()) visible.push_back(state);
    }
    return visible;
  }
  static std::string ShownState(const ShopScreen& shop, const std::string& type) {
    const auto visible = VisibleButtons(shop, type);
    // A state is returned only if exactly one button is visible. Otherwise the result is the
    // count, such as "<0>" or "<2>", which matches no state, so comparing with a state also proves
    // that the other buttons are hidden.
    return visible.size() == 1 ? visible.front() : "<" + std::to_string(visible.size()) + ">";
  }
  static game::CoinCounter* Counter(const ShopScreen& shop) {
    return dynamic_cast<game::CoinCounter*>(shop.findDescendantByName("goldremaining").get());
  }

  // Tests change its record and day before OpenShop(), since the shop takes its copy of the record
  // as it opens.
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

TEST_F(ShopScreenTest, OpeningWorksOnACopyAndSetsTheShopUp) {
  host->record.currentCoinBank = 42;
  host->record.addPetType(Pet::PETTYPE_TURTLE, 2);
  host->day.levelName = "5";
  auto shop = OpenShop();
  ASSERT_NE(shop, nullptr);

  EXPECT_EQ(Text(*shop, "daydisplay"), "5");
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 42u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_TURTLE), 2);
  // Olfu has a fixed place among the shop's children, which decides what is drawn in front of him
  // and what behind.
  EXPECT_EQ(shop->getChildIndex(shop->Olfu().get()), 5);
  EXPECT_DOUBLE_EQ(shop->Olfu()->x(), ShopScreen::OlFuX);
  EXPECT_DOUBLE_EQ(shop->Olfu()->y(), ShopScreen::OlFuY);
  ASSERT_NE(shop->TooExpensiveSignal(), nullptr);
  // The signal is made with the shop but stays out of the display until a purchase is too dear.
  EXPECT_EQ(shop->TooExpensiveSignal()->parent(), nullptr);
  EXPECT_EQ(shop->TooExpensiveSignal()->soundKey, Vandrelle::SOUND_SHOP_BUZZ);
  // The music loop starts as the shop joins the display, then the door chime.
  EXPECT_EQ(Played(),
            (std::vector<std::string>{Vandrelle::SOUND_SHOP_MUSIC, Vandrelle::SOUND_SHOP_ENTER}));
  EXPECT_EQ(Playing(SoundOf(Vandrelle::SOUND_SHOP_MUSIC)).size(), 1u);

  // The counter shows the purse once its little animation is over.
  env.runFrames(Counter(*shop)->totalFrames() + 1);
  EXPECT_EQ(Text(*shop, "cointotal"), "42");

  // Buying changes the copy only.
  Click(*shop, "upgradeturtlebutton");
  // The turtle's base price is 10, so going from level 2 to 3 costs 10 x 3 = 30 of the 42 coins.
  // The host's record keeps both its level and its coins.
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_TURTLE), 3);
  EXPECT_EQ(host->record.getPetLevel(Pet::PETTYPE_TURTLE), 2);
  EXPECT_EQ(host->record.GetCurrentCoins(), 42u);
}

TEST_F(ShopScreenTest, PetPricesAndStatesFollowTheLevelOwned) {
  struct Case {
    int32_t level;
    const char* state;
  };
  // Both sides of each change of state: none owned, the first and the last level that can still be
  // raised, and the top level 10.
  const std::vector<Case> cases = {{0, ShopScreen::ITEMSTATE_BUY},
                                   {1, ShopScreen::ITEMSTATE_UPGRADE},
                                   {9, ShopScreen::ITEMSTATE_UPGRADE},
                                   {10, ShopScreen::ITEMSTATE_MAX}};
  for (const Case& c : cases) {
    // The host is shared by all the cases, so each starts from an empty record.
    host->record = game::PlayerData();
    for (const std::string& pet : ShopScreen::PetItems()) {
      if (c.level > 0) host->record.addPetType(pet, c.level);
    }
    auto shop = OpenShop();
    for (const std::string& pet : ShopScreen::PetItems()) {
      SCOPED_TRACE(pet + " at level " + std::to_string(c.level));
      const uint32_t base = shop->BaseCosts().at(pet);
      // The next level costs the base price times that level. A mantis with base 5 costs 5 at
      // level 0, 10 at level 1 and 50 at level 9; at level 10 there is nothing more to buy.
      const std::string price =
          c.level >= 10 ? std::string(ShopScreen::NO_PRICE) : std::to_string(base * (c.level + 1));
      EXPECT_EQ(shop->ItemCost(pet), price);
      EXPECT_EQ(ShownState(*shop, pet), c.state);
      EXPECT_EQ(Text(*shop, "buy" + pet + "price"), price);
    }
    // Takes this shop off the stage before the next case opens its own.
    env.stage->removeChild(shop.get());
  }
}

TEST_F(ShopScreenTest, BuyingAPetSpendsItsPriceAndRaisesItsLevel) {
  host->record.currentCoinBank = 30;
  auto shop = OpenShop();
  // Drops the sounds of opening, so that the check below sees only those of the purchase.
  Played();

  Click(*shop, "buymantisbutton");
  // The first mantis costs 5, so 30 becomes 25, and the price shown moves on to 10 for level 2.
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 25u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_MANTIS), 1);
  EXPECT_EQ(ShownState(*shop, Pet::PETTYPE_MANTIS), ShopScreen::ITEMSTATE_UPGRADE);
  EXPECT_EQ(shop->ItemCost(Pet::PETTYPE_MANTIS), "10");
  EXPECT_EQ(Counter(*shop)->GetCoins(), 25u);
  // The first purchase plays the upgrade sound too, after the sound of buying.
  EXPECT_EQ(Played(), (std::vector<std::string>{Vandrelle::SOUND_SHOP_BUY_PET,
                                                Vandrelle::SOUND_PET_UPGRADE}));
  EXPECT_EQ(shop->OlfuCurrent(), shop->OlfuBuyPet());
  EXPECT_EQ(shop->OlfuBuyPet()->parent(), shop->Olfu().get());
  EXPECT_EQ(Text(*shop, "header"), "Mantis");
  EXPECT_EQ(Text(*shop, "statsheader"), "Level 1");
  EXPECT_EQ(Text(*shop, "usageheader"), "Feeding:");
  EXPECT_EQ(Text(*shop, "infoheader"), "Upgrades:");
  EXPECT_EQ(Text(*shop, "usagetext"), shop->Flavor(Pet::PETTYPE_MANTIS)->usagetext);
  // The number of sticks held means nothing for a pet, so that label is emptied.
  EXPECT_EQ(Text(*shop, "stickrecharges"), "");

  // The upgrade button buys the next level at its new price.
  Click(*shop, "upgrademantisbutton");
  // The price is worked out again after each purchase: 25 - 10 = 15.
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 15u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_MANTIS), 2);
}

TEST_F(ShopScreenTest, APetAtLevelNineReachesTheTopAndThenSellsNoMore) {
  host->record.currentCoinBank = 1000;
  host->record.addPetType(Pet::PETTYPE_FISH, 9);
  auto shop = OpenShop();
  // The fish's base price is 20, and the step from level 9 to 10 costs 20 x 10 = 200.
  EXPECT_EQ(shop->ItemCost(Pet::PETTYPE_FISH), "200");
  Click(*shop, "upgradefishbutton");
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 800u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_FISH), 10);
  EXPECT_EQ(ShownState(*shop, Pet::PETTYPE_FISH), ShopScreen::ITEMSTATE_MAX);
  EXPECT_EQ(Text(*shop, "buyfishprice"), ShopScreen::NO_PRICE);
  Played();

  // Pointing at the top-level pet still tells about it; buying it only buzzes.
  Over(*shop, "maxfishbutton");
  EXPECT_EQ(Text(*shop, "statsheader"), "Level 10");
  // Called directly, because at the top level the visible button is the "max" one and not one that
  // buys.
  shop->BuyPet(Pet::PETTYPE_FISH);
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 800u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_FISH), 10);
  // Pointing makes no sound, so the single buzz comes from the refused purchase. The too-expensive
  // signal stays away, since money was not the reason.
  EXPECT_EQ(Played(), std::vector<std::string>{Vandrelle::SOUND_SHOP_BUZZ});
  EXPECT_EQ(shop->TooExpensiveSignal()->parent(), nullptr);
}

TEST_F(ShopScreenTest, BuyingSticksCostsMoreForEachStickHeld) {
  const std::map<std::string, std::string> hitSounds = {
      {ChopStick::STICKTYPE_SHOCKSTICK, Vandrelle::SOUND_STICK_SHOCKSTICK_HIT},
      {ChopStick::STICKTYPE_BOOMSTICK, Vandrelle::SOUND_STICK_BOOMSTICK_HIT},
      {ChopStick::STICKTYPE_STICKYSTICK, Vandrelle::SOUND_STICK_STICKYSTICK_HIT},
      {ChopStick::STICKTYPE_DIMMAKSTICK, Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT}};
  host->record.currentCoinBank = 10000;
  auto shop = OpenShop();
  // Counted alongside the shop over all the sticks, so one wrong price also shows up in the checks
  // of the sticks after it.
  uint32_t coins = 10000;
  for (const std::string& stick : ShopScreen::StickItems()) {
    SCOPED_TRACE(stick);
    const uint32_t base = shop->BaseCosts().at(stick);
    EXPECT_EQ(ShownState(*shop, stick), ShopScreen::ITEMSTATE_BUY);
    EXPECT_EQ(shop->ItemCost(stick), std::to_string(base));
    Played();
    // With none held the item shows its "zerocharge" button; once one is held, the "buy" button
    // takes over for the next.
    Click(*shop, "zerocharge" + stick + "button");
    coins -= base;
    EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), coins);
    EXPECT_EQ(shop->WorkingCopy().getStickQuantity(stick), 1);
    EXPECT_EQ(ShownState(*shop, stick), ShopScreen::ITEMSTATE_UPGRADE);
    // Read before Played(), which empties the recording. The key was registered at volume 1, so
    // the 0.5 is the shop's own choice for this sound.
    EXPECT_EQ(VolumeOfLastPlay(hitSounds.at(stick)), 0.5);
    EXPECT_EQ(Played(),
              (std::vector<std::string>{Vandrelle::SOUND_SHOP_BUY_STICKS, hitSounds.at(stick)}));
    EXPECT_EQ(shop->OlfuCurrent(), shop->OlfuBuySticks());
    Click(*shop, "buy" + stick + "button");
    // The second stick costs twice the base and the third would cost three times. For the boom
    // stick, with base 15, that is 15, then 30, then 45.
    coins -= base * 2;
    EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), coins);
    EXPECT_EQ(shop->ItemCost(stick), std::to_string(base * 3));
    EXPECT_EQ(Text(*shop, "stickrecharges"), "2");
    EXPECT_EQ(Text(*shop, "statsheader"), "Sticks");
    EXPECT_EQ(Text(*shop, "usageheader"), "Using:");
    EXPECT_EQ(Text(*shop, "infoheader"), "Tips:");
    EXPECT_EQ(Text(*shop, "header"), shop->Flavor(stick)->header);
  }
}

TEST_F(ShopScreenTest, CoinsExactlyEqualToThePriceBuyTheFourthBoomStick) {
  host->record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, 3);
  // With three held the fourth costs 15 x 4 = 60, the whole bank. A purchase must be allowed when
  // coins and price are equal, not only when coins are left over.
  host->record.currentCoinBank = 60;
  auto shop = OpenShop();
  Over(*shop, "buyboomstickbutton");
  EXPECT_EQ(Text(*shop, "stickrecharges"), "3");
  EXPECT_EQ(Text(*shop, "boomstickprice"), "60");
  Click(*shop, "buyboomstickbutton");
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 0u);
  EXPECT_EQ(Text(*shop, "stickrecharges"), "4");
  // Four are held now, so the next price is 15 x 5 = 75.
  EXPECT_EQ(Text(*shop, "boomstickprice"), "75");
}

// Counts are unsigned 32-bit in the record; the price of one more stick is worked out wider, so
// 2^31 - 1 or 2^32 - 1 sticks held give the true price and a full bank cannot pay it.
TEST_F(ShopScreenTest, HugeStickCountsGiveTheirTruePriceAndStayUnaffordable) {
  struct Case {
    uint32_t held;
    const char* price;  // 15 coins x (held + 1)
  };
  const std::vector<Case> cases = {
      {2147483647u, "32212254720"}, {2147483648u, "32212254735"}, {4294967295u, "64424509440"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    // The record is kept from one case to the next, so the earlier count is removed before the new
    // one is set.
    host->record.removeStickType(ChopStick::STICKTYPE_BOOMSTICK);
    host->record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, c.held);
    host->record.currentCoinBank = 4294967295u;
    auto shop = OpenShop();
    Over(*shop, "buyboomstickbutton");
    EXPECT_EQ(Text(*shop, "stickrecharges"), std::to_string(c.held));
    EXPECT_EQ(Text(*shop, "boomstickprice"), c.price);
    Click(*shop, "buyboomstickbutton");
    EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 4294967295u);
    EXPECT_EQ(shop->WorkingCopy().getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), c.held);
    // The signal shows that the click was turned down for its price and was not simply ignored.
    EXPECT_EQ(shop->TooExpensiveSignal()->parent(), shop.get());
    env.stage->removeChild(shop.get());
  }
}

TEST_F(ShopScreenTest, TooExpensiveShowsTheSignalAndBuysNothing) {
  // Enough for a mantis at 5 but not for a fish at 20, so one shop shows both an affordable and a
  // dimmed button.
  host->record.currentCoinBank = 14;
  auto shop = OpenShop();
  Played();
  const std::string pricesBefore = Text(*shop, "shockstickprice") + Text(*shop, "buyfishprice");

  for (const char* button : {"zerochargeshockstickbutton", "buyfishbutton"}) {
    SCOPED_TRACE(button);
    Click(*shop, button);
    EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 14u);
    EXPECT_EQ(shop->WorkingCopy().getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 0);
    EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_FISH), 0);
    const auto& signal = shop->TooExpensiveSignal();
    ASSERT_EQ(signal->parent(), shop.get());
    // The last child is drawn on top, so nothing in the shop covers the signal.
    EXPECT_EQ(shop->getChildIndex(signal.get()), static_cast<int>(shop->numChildren()) - 1);
    // On the second pass the signal is still up and has moved on from the first click, so frame 1
    // here means that a new refusal restarts it.
    EXPECT_EQ(signal->currentFrame(), 1);
    EXPECT_EQ(Played(), std::vector<std::string>{Vandrelle::SOUND_SHOP_BUZZ});
    env.runFrames(3);
    EXPECT_GT(signal->currentFrame(), 1);
  }
  // A refused purchase leaves the prices as they were.
  EXPECT_EQ(Text(*shop, "shockstickprice") + Text(*shop, "buyfishprice"), pricesBefore);
  // Too dear items are drawn dimmed.
  EXPECT_LT(shop->ItemButtons(Pet::PETTYPE_FISH)->Button(ShopScreen::ITEMSTATE_BUY)->alpha(), 1);
  EXPECT_EQ(shop->ItemButtons(Pet::PETTYPE_MANTIS)->Button(ShopScreen::ITEMSTATE_BUY)->alpha(), 1);

  // The signal takes itself away at its last frame.
  env.runFrames(shop->TooExpensiveSignal()->totalFrames());
  EXPECT_EQ(shop->TooExpensiveSignal()->parent(), nullptr);
}

TEST_F(ShopScreenTest, OutOfStockItemsShowTheirButtonAndSellNothing) {
  host->record.currentCoinBank = 500;
  host->day.shopOutOfStockItems = {Pet::PETTYPE_FROG, ChopStick::STICKTYPE_DIMMAKSTICK};
  auto shop = OpenShop();
  EXPECT_FALSE(shop->IsItemInStock(Pet::PETTYPE_FROG));
  EXPECT_FALSE(shop->IsItemInStock(ChopStick::STICKTYPE_DIMMAKSTICK));
  EXPECT_TRUE(shop->IsItemInStock(Pet::PETTYPE_FISH));
  // An item that the shop does not sell counts as not in stock, even though the day does not list
  // it.
  EXPECT_FALSE(shop->IsItemInStock("normal"));
  for (const char* type : {Pet::PETTYPE_FROG, ChopStick::STICKTYPE_DIMMAKSTICK}) {
    EXPECT_EQ(ShownState(*shop, type), ShopScreen::ITEMSTATE_OUTOFSTOCK);
    EXPECT_EQ(shop->ItemCost(type), ShopScreen::NO_PRICE);
  }
  EXPECT_EQ(Text(*shop, "buyfrogprice"), ShopScreen::NO_PRICE);
  EXPECT_EQ(Text(*shop, "dimmakstickprice"), ShopScreen::NO_PRICE);

  // Pointing at the fish first fills the labels, so finding them empty afterwards proves that the
  // frog cleared them.
  Over(*shop, "buyfishbutton");
  Over(*shop, "oosfrogbutton");
  for (const char* label :
       {"stickrecharges", "header", "statsheader", "usageheader", "infoheader"}) {
    EXPECT_EQ(Text(*shop, label), "") << label;
  }
  EXPECT_EQ(Text(*shop, "usagetext"), "Out Of Stock");
  EXPECT_EQ(Text(*shop, "infotext"), "This item is not yet available");

  Played();
  Click(*shop, "oosfrogbutton");
  Click(*shop, "oosdimmakbutton");
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 500u);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_FROG), 0);
  // Not even a buzz, unlike a pet at its top level or an item that is too dear.
  EXPECT_TRUE(Played().empty());
}

TEST_F(ShopScreenTest, TheDaysFreeItemsGoToTheCopyForNothing) {
  host->record.currentCoinBank = 7;
  host->record.addPetType(Pet::PETTYPE_TURTLE, 10);
  // Only the first two have an effect. The turtle is already at level 10, the normal stick is not
  // sold here, and "pebble" is no item at all, so these three must be passed over without harm.
  host->day.shopStartInventoryAdditions =
      std::vector<std::string>{Pet::PETTYPE_MANTIS, ChopStick::STICKTYPE_SHOCKSTICK,
                               Pet::PETTYPE_TURTLE, ChopStick::STICKTYPE_NORMAL, "pebble"};
  auto shop = OpenShop();
  const game::PlayerData& copy = shop->WorkingCopy();
  // Free items leave the coins alone.
  EXPECT_EQ(copy.GetCurrentCoins(), 7u);
  EXPECT_EQ(copy.getPetLevel(Pet::PETTYPE_MANTIS), 1);
  EXPECT_EQ(copy.getPetLevel(Pet::PETTYPE_TURTLE), 10);
  EXPECT_EQ(copy.getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 1);
  EXPECT_EQ(copy.getStickQuantity(ChopStick::STICKTYPE_NORMAL), 0);
  EXPECT_EQ(ShownState(*shop, Pet::PETTYPE_MANTIS), ShopScreen::ITEMSTATE_UPGRADE);
  EXPECT_EQ(ShownState(*shop, ChopStick::STICKTYPE_SHOCKSTICK), ShopScreen::ITEMSTATE_UPGRADE);
  // The game's record gets them only when the player leaves.
  EXPECT_EQ(host->record.getPetLevel(Pet::PETTYPE_MANTIS), 0);
}

TEST_F(ShopScreenTest, TheShopAfterDayOneOfTheCampaign) {
  auto days = game::GenerateNewLevelData();
  // front() on an empty list is undefined, so the test has to stop here if no days were made.
  ASSERT_FALSE(days.empty());
  host->day = std::move(days.front());
  auto shop = OpenShop();
  // Nothing was bought: the mantis and the shock stick are the free items of the first day.
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_MANTIS), 1);
  EXPECT_EQ(shop->WorkingCopy().getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 1);
  for (const char* type : {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE}) {
    EXPECT_NE(ShownState(*shop, type), ShopScreen::ITEMSTATE_OUTOFSTOCK) << type;
  }
  EXPECT_NE(ShownState(*shop, ChopStick::STICKTYPE_SHOCKSTICK), ShopScreen::ITEMSTATE_OUTOFSTOCK);
  for (const char* type : {Pet::PETTYPE_FROG, Pet::PETTYPE_FISH, ChopStick::STICKTYPE_STICKYSTICK,
                           ChopStick::STICKTYPE_BOOMSTICK, ChopStick::STICKTYPE_DIMMAKSTICK}) {
    EXPECT_EQ(ShownState(*shop, type), ShopScreen::ITEMSTATE_OUTOFSTOCK) << type;
    EXPECT_EQ(shop->ItemCost(type), ShopScreen::NO_PRICE) << type;
  }
}

TEST_F(ShopScreenTest, DoneWritesTheCopyBackAndStartsTheNextDayOnce) {
  host->record.currentCoinBank = 50;
  auto shop = OpenShop();
  Click(*shop, "buyturtlebutton");
  Click(*shop, "zerochargeboomstickbutton");
  // Buying alone must not start the next day.
  ASSERT_EQ(host->nextLevelCalls, 0);

  Click(*shop, "doneshoppingbutton");
  EXPECT_EQ(host->nextLevelCalls, 1);
  // The record was written back before the next day started.
  EXPECT_EQ(host->coinsWhenLeaving, 25u);
  EXPECT_EQ(host->record.getPetLevel(Pet::PETTYPE_TURTLE), 1);
  EXPECT_EQ(host->record.getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), 1);

  // The buttons are dead from then on.
  Click(*shop, "doneshoppingbutton");
  // A second turtle level would cost 20 and 25 coins are left, so the unchanged level shows that
  // the button is dead and not that the money ran out.
  Click(*shop, "upgradeturtlebutton");
  EXPECT_EQ(host->nextLevelCalls, 1);
  EXPECT_EQ(shop->WorkingCopy().getPetLevel(Pet::PETTYPE_TURTLE), 1);
}

TEST_F(ShopScreenTest, LeavingStopsTheShopAndItsMusic) {
  host->record.currentCoinBank = 50;
  auto shop = OpenShop();
  env.runFrames(2);
  Played();
  env.stage->removeChild(shop.get());
  EXPECT_EQ(Played(), std::vector<std::string>{Vandrelle::SOUND_SHOP_LEAVE});
  EXPECT_TRUE(Playing(SoundOf(Vandrelle::SOUND_SHOP_MUSIC)).empty());
  // The event still reaches the button although the shop is off the stage, and 50 coins would pay
  // for the mantis. Only the shop having let go of its buttons keeps the coins unchanged.
  Click(*shop, "buymantisbutton");
  EXPECT_EQ(shop->WorkingCopy().GetCurrentCoins(), 50u);
  // Olfu no longer changes clips.
  const auto current = shop->OlfuCurrent();
  // Longer than the whole clip, so a shop that still listened would have drawn a new idle by now.
  // Without a clip, two frames give it the chance to draw a first one.
  env.runFrames(current ? current->totalFrames() + 2 : 2);
  EXPECT_EQ(shop->OlfuCurrent(), current);
}

TEST_F(ShopScreenTest, OlfusIdlesAreARaffleOfTwentyThreeTickets) {
  auto shop = OpenShop();
  const auto& raffle = shop->OlfuIdles();
  EXPECT_EQ(raffle.GetTotalTickets(), 23u);
  // Nothing is drawn while the shop opens; the first idle comes with the first frame.
  EXPECT_EQ(shop->OlfuCurrent(), nullptr);

  // Every idle is drawn with one random number, index ⌊r × 23⌋ into the tickets in the order
  // added; the same seed gives the same draws.
  std::vector<std::string> tickets;
  // Spreads the tickets out, one entry per ticket in the order added, so that an index into this
  // list stands for the ticket drawn.
  for (const auto& [name, count] : ShopScreen::OlfuIdleTickets())
    tickets.insert(tickets.end(), count, name);
  ASSERT_EQ(tickets.size(), 23u);
  // A second generator with the same seed, which stays in step only while the shop takes one
  // number per idle and nothing else draws. An extra draw anywhere shifts all the later names.
  rt::Random replica(env.random.seed());
  for (int draw = 0; draw < 6; ++draw) {
    SCOPED_TRACE(draw);
    env.runFrames(1);
    const auto current = shop->OlfuCurrent();
    ASSERT_NE(current, nullptr);
    // For example r = 0.5 gives 0.5 x 23 = 11.5, so index 11, the twelfth ticket.
    const auto index = static_cast<std::size_t>(std::floor(replica.next() * 23));
    EXPECT_EQ(current->className(), tickets[index]);
    EXPECT_EQ(current->parent(), shop->Olfu().get());
    // The clip before it has been taken out, so clips do not pile up in Olfu.
    EXPECT_EQ(shop->Olfu()->numChildren(), 1u);
    EXPECT_EQ(raffle.GetNumberOfTickets(current),
              current->className().find("Olfu_Idle") == 0 ? 5u : 1u);
    // It plays to its last frame, and the next frame draws again.
    env.runFrames(current->totalFrames() - 2);
    EXPECT_EQ(shop->OlfuCurrent(), current);
  }
}

TEST_F(ShopScreenTest, APurchaseAnimationEndsInANewIdle) {
  host->record.currentCoinBank = 50;
  auto shop = OpenShop();
  env.runFrames(3);
  const auto idle = shop->OlfuCurrent();
  ASSERT_NE(idle, nullptr);
  Click(*shop, "buymantisbutton");
  EXPECT_EQ(idle->parent(), nullptr);
  // The interrupted idle is rewound and stopped, so it starts from the beginning when the raffle
  // picks it again.
  EXPECT_EQ(idle->currentFrame(), 1);
  EXPECT_FALSE(idle->isPlaying());
  const auto bow = shop->OlfuCurrent();
  ASSERT_EQ(bow, shop->OlfuBuyPet());
  // Moves the bow off its first frame, so that the check after the second purchase can see the
  // restart.
  env.runFrames(4);
  // A second purchase restarts it.
  Click(*shop, "upgrademantisbutton");
  EXPECT_EQ(bow->currentFrame(), 1);
  // One step more than the bow needs from frame 1 to its last frame.
  env.runFrames(bow->totalFrames());
  ASSERT_NE(shop->OlfuCurrent(), nullptr);
  EXPECT_NE(shop->OlfuCurrent(), bow);
  EXPECT_EQ(bow->parent(), nullptr);
  // The raffle holds only idles, so having a ticket proves that the new clip was drawn from it.
  EXPECT_GT(shop->OlfuIdles().GetNumberOfTickets(shop->OlfuCurrent()), 0u);
}

// The real game around the shop: the controller's record, its days and its next day.
class ShopInTheGameTest : public ShopScreenTest {
 protected:
  void SetUp() override {
    // Calls the base fixture directly and leaves out ShopScreenTest::SetUp(), which would tie the
    // "ShopScreen" class to the fake host. RegisterShopClasses() registers the game's own version
    // in its place.
    gametest::GameTest::SetUp();
    game::RegisterAnimationClasses(env.classes);
    game::RegisterShopClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    // These lists are static and shared by the whole program, so they are emptied before being
    // filled with the campaign's days.
    Vandrelle::levelsData.clear();
    for (auto& day : game::GenerateNewLevelData()) {
      Vandrelle::levelsData.push_back(std::make_shared<game::LevelData>(std::move(day)));
    }
    RegisterShopSounds();
    Vandrelle::playerData = std::make_unique<game::PlayerData>();
  }
  void TearDown() override {
    ShopScreenTest::TearDown();
    // The default host and the game's data are static and outlive the fixture. Without this
    // clean-up the next test would start with this one's record, days and screens.
    game::ShopScreen::SetDefaultHost(nullptr);
    Vandrelle::playerData.reset();
    Vandrelle::levelsData.clear();
    Vandrelle::screens.clear();
  }
};

TEST_F(ShopInTheGameTest, LeavingTheShopCommitsThePurchasesAndMovesToTheNextDay) {
  Vandrelle::playerData->currentCoinBank = 40;
  // Index 0 is day 1, the day whose shop gives the free mantis and shock stick.
  Vandrelle::playerData->currentLevelIndex = 0;
  Vandrelle::playerData->atShop = true;
  auto shop = OpenShop();
  // Day 1's shop gives a mantis; one more level costs 10.
  Click(*shop, "upgrademantisbutton");
  // Both the free mantis and the upgrade are still only in the working copy.
  EXPECT_EQ(Vandrelle::playerData->getPetLevel(Pet::PETTYPE_MANTIS), 0);
  Click(*shop, "doneshoppingbutton");

  const game::PlayerData& record = *Vandrelle::playerData;
  // The free mantis is at level 1, so level 2 costs 5 x 2 = 10 and 40 coins become 30.
  EXPECT_EQ(record.GetCurrentCoins(), 30u);
  EXPECT_EQ(record.getPetLevel(Pet::PETTYPE_MANTIS), 2);
  EXPECT_EQ(record.getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 1);
  EXPECT_EQ(record.currentLevelIndex, 1u);
  EXPECT_FALSE(record.atShop);
  // The next day saved the record as it starts.
  auto saved = env.stores.store("playerData").get("playerData");
  // Stops the test if nothing was saved or if it is not a string, since the next statement reads
  // it as one.
  ASSERT_TRUE(saved && saved->is_string());
  auto reloaded = game::PlayerData::fromJSON(saved->get<std::string>());
  ASSERT_NE(reloaded, nullptr);
  // Reading the saved text back shows that it holds the new day as well as the purchases, so the
  // save came after both changes.
  EXPECT_EQ(reloaded->currentLevelIndex, 1u);
  EXPECT_EQ(reloaded->getPetLevel(Pet::PETTYPE_MANTIS), 2);
}

}  // namespace
