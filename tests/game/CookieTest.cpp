/*
 * Follows cookies from the factory through falling, resting, breaking and payout to their removal.
 * A fake table plays the level's part: on each frame event it ticks its cookies, and they call
 * back when they settle, pay or finish. The table changes their state, pays into a player record
 * and notes the tick and clip frame of the payment, which the tests then compare. Kinds and
 * amounts that are drawn at random are checked by their spread over many draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/CoinCookie.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/Cookies/PetCookie.h"
#include "game/Entities/Cookies/StickCookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Shape.h"

namespace game {
namespace {

// A table as the level keeps one: a cookie layer on the stage, cookies walked each frame (a cookie
// struck while falling twice, as it carries two tags), payouts into a working record.
class FakeTable : public CookieHost {
 public:
  // Subscribes to the stage's frame event with a bare `this`, so frames run by a test drive Tick
  // without the test calling it.
  explicit FakeTable(rt::DisplayObjectContainer& stage)
      : layer(std::make_shared<rt::DisplayObjectContainer>()),
        data(std::make_shared<PlayerData>()) {
    stage.addChild(layer);
    frameConnection =
        stage.addEventListener(rt::EventType::EnterFrame, [this](rt::Event& /*event*/) { Tick(); });
  }

  // The table goes with its layer, and its coins no longer call it.
  ~FakeTable() override {
    for (const auto& coin : coins) coin->doneCallback = nullptr;
    if (auto* parent = layer->parent()) parent->removeChild(layer.get());
  }
  FakeTable(const FakeTable&) = delete;
  FakeTable& operator=(const FakeTable&) = delete;

  void AddPoop(const std::shared_ptr<Cookie>& cookie, bool walkedTwice = false) {
    // Set before the state changes, so the cookie already knows its host when it starts to fall.
    cookie->parentLevel = this;
    layer->addChild(cookie);
    cookie->SetState(Cookie::STATE_FALLING);
    cookies.push_back({cookie, walkedTwice});
  }
  // Breaks the cookie outside the frame walk, so the next frame is the first tick of its breaking
  // state.
  void BreakPoop(Cookie& cookie) { cookie.SetState(Cookie::STATE_BREAKING); }

  // The cookie reports that it has come to rest, but the host makes the change of state; `settled`
  // would show a second report.
  void SettlePoop(Cookie& cookie) override {
    ++settled;
    cookie.SetState(Cookie::STATE_ONTABLE);
  }
  void ApplyPoop(Cookie& cookie) override {
    // Read before PayInto, so it is the clip frame at which the cookie asked to be paid.
    appliedFrames.push_back(cookie.currentAnimation->currentFrame());
    appliedTicks.push_back(ticks);
    // Null for a coin cookie; a pet cookie gives back the pet it revived, raised or added.
    paidPet = cookie.PayInto(*data);
  }
  void RemovePoop(Cookie& cookie) override {
    ++removed;
    // The cookie may still be ticked in the current walk, so its link to the table is cut before
    // it leaves the layer.
    cookie.parentLevel = nullptr;
    if (cookie.parent() == layer.get()) layer->removeChild(&cookie);
    // Dropped last, as this entry may hold the final reference and `cookie` is used just above.
    std::erase_if(cookies, [&](const Entry& entry) { return entry.cookie.get() == &cookie; });
  }
  void AddCoin(std::shared_ptr<CoinBreak> coin) override {
    coin->setY(Cookie::TABLE_LINE);
    coin->doneCallback = [this](ClipResource& clip) { RemoveCoin(static_cast<CoinBreak&>(clip)); };
    layer->addChild(coin);
    coins.push_back(std::move(coin));
  }
  void RemoveCoin(CoinBreak& coin) override {
    if (coin.parent() == layer.get()) layer->removeChild(&coin);
    std::erase_if(coins, [&](const auto& held) { return held.get() == &coin; });
  }
  [[nodiscard]] const std::shared_ptr<PlayerData>& WorkingPlayerData() const override {
    return data;
  }

  void Tick() {
    // Counted before the walk, so a payment in the first frame after a break is noted as tick 1,
    // not 0.
    ++ticks;
    // The copy lets a cookie remove itself while it is being ticked, and keeps it alive for the
    // rest of the walk.
    const auto walk = cookies;
    for (const auto& entry : walk) {
      entry.cookie->onTick();
      // The second tick comes even if the first one had the cookie removed, so onTick has to bear
      // a call after its removal.
      if (entry.walkedTwice) entry.cookie->onTick();
    }
    const auto coinWalk = coins;
    for (const auto& coin : coinWalk) coin->onTick();
  }

  struct Entry {
    std::shared_ptr<Cookie> cookie;
    // True for a cookie that gets two ticks in one frame; a payout must still happen once, and at
    // the same frame.
    bool walkedTwice = false;
  };
  std::shared_ptr<rt::DisplayObjectContainer> layer;
  std::shared_ptr<PlayerData> data;
  std::vector<Entry> cookies;
  std::vector<std::shared_ptr<CoinBreak>> coins;
  std::vector<int> appliedFrames;
  std::vector<int> appliedTicks;
  int ticks = 0;
  std::shared_ptr<Pet> paidPet;
  int settled = 0;
  int removed = 0;
  rt::Connection frameConnection;
};

class CookieTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    table = std::make_unique<FakeTable>(*env.stage);
    // Empties the list of played sounds, so counts begin with what the test itself causes.
    SoundManager::TakeSinglesPlayed();
  }
  void TearDown() override {
    env.stage->removeChildren();
    // Must go before the base tear-down, while the stage that the table listens to is still there.
    table.reset();
    GameTest::TearDown();
  }
  static int Count(const std::vector<std::string>& sounds, const std::string& key) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), key));
  }

  std::unique_ptr<FakeTable> table;
};

// ---- Making --------------------------------------------------------------------------------

TEST_F(CookieTest, FactoryMakesEachKindWithItsAmountsAndSize) {
  struct Case {
    std::string type, subKind;
    int32_t amount;
    bool isBoss;
    std::string kind;
    double size;
    std::string falling;
  };
  // A boss coin cookie is drawn half as large again, 0.15 * 1.5 = 0.225, while a boss fortune
  // cookie keeps the 0.225 it has anyway.
  const std::vector<Case> cases = {
      {"coin", "", 3, false, Cookie::COOKIETYPE_COIN, 0.15, "Cookie_Coin_Falling"},
      {"coin", "", 40, true, Cookie::COOKIETYPE_COIN, 0.225, "Cookie_Coin_Falling"},
      {"stickcookie", "boomstick", 0, false, Cookie::COOKIETYPE_STICK, 0.225,
       "Cookie_Fortune_Falling"},
      {"stickcookie", "", 3, true, Cookie::COOKIETYPE_STICK, 0.225, "Cookie_Fortune_Falling"},
      {"petcookie", "frog", 0, false, Cookie::COOKIETYPE_PET, 0.225, "Cookie_Misfortune_Falling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + "/" + c.subKind);
    auto cookie = Cookie::CreateCookie(c.type, c.subKind, c.amount, c.isBoss);
    ASSERT_NE(cookie, nullptr);
    EXPECT_EQ(cookie->cookieType, c.kind);
    EXPECT_EQ(cookie->cookieState, Cookie::STATE_FALLING);
    ASSERT_NE(cookie->currentAnimation, nullptr);
    EXPECT_EQ(cookie->currentAnimation->className(), c.falling);
    // The clips of all states are scaled when the cookie is made, so a change of state doesn't
    // change its size.
    for (const auto& [state, clip] : cookie->animationBuffers) {
      EXPECT_DOUBLE_EQ(clip->scaleX(), c.size) << state;
      EXPECT_DOUBLE_EQ(clip->scaleY(), c.size) << state;
    }
    EXPECT_FALSE(cookie->mouseEnabled());
    ASSERT_NE(cookie->hitBox(), nullptr);
    // The hit box is hidden yet still has bounds; from -30 with a width of 60 it is centred on the
    // cookie's x.
    EXPECT_FALSE(cookie->hitBox()->visible());
    const rt::Rect box = cookie->hitBox()->getBounds(cookie.get());
    EXPECT_DOUBLE_EQ(box.x, -30);
    EXPECT_DOUBLE_EQ(box.width, 60);
  }
  auto coins = std::dynamic_pointer_cast<CoinCookie>(Cookie::CreateCookie("coin", "", 3));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->NumCoins, 3);
  auto sticks =
      std::dynamic_pointer_cast<StickCookie>(Cookie::CreateCookie("stickcookie", "dimmak"));
  ASSERT_NE(sticks, nullptr);
  EXPECT_EQ(sticks->StickType, "dimmak");
  // No amount was passed for this cookie, and it comes out holding one stick.
  EXPECT_EQ(sticks->StickQty, 1);
  auto pets = std::dynamic_pointer_cast<PetCookie>(Cookie::CreateCookie("petcookie", "", 2));
  ASSERT_NE(pets, nullptr);
  EXPECT_EQ(pets->PetType, "");
  EXPECT_EQ(pets->PetLevels, 2);
  // An unknown kind gives null and not some default cookie, so callers must check the result.
  EXPECT_EQ(Cookie::CreateCookie("bogus"), nullptr);
}

TEST_F(CookieTest, BossCoinCookiePaysOneHundredFiftyToOneHundredNinetyNine) {
  // Start outside the expected range on the wrong sides, so the first draw sets both.
  int32_t low = 1000, high = 0;
  for (int i = 0; i < 200; ++i) {
    // The amount passed is 0, so the payout is drawn by the boss cookie.
    auto cookie = std::dynamic_pointer_cast<CoinCookie>(Cookie::CreateCookie("coin", "", 0, true));
    ASSERT_NE(cookie, nullptr);
    low = std::min(low, cookie->NumCoins);
    high = std::max(high, cookie->NumCoins);
  }
  EXPECT_GE(low, 150);
  EXPECT_LE(high, 199);
  // These two lines check the spread: a payout fixed at 170, say, would pass the range checks
  // above and fail here.
  EXPECT_LT(low, 160);
  EXPECT_GT(high, 189);
}

TEST_F(CookieTest, RafflesHoldTheirTicketsAndDrawByThem) {
  const auto& kinds = Cookie::cookieTypes();
  EXPECT_EQ(kinds.GetNumberOfTickets("coin"), 2u);
  EXPECT_EQ(kinds.GetNumberOfTickets("stickcookie"), 3u);
  EXPECT_EQ(kinds.GetNumberOfTickets("petcookie"), 1u);
  // 2 + 3 + 1 tickets, the 6 that the shares further down are divided by.
  EXPECT_EQ(kinds.GetTotalTickets(), 6u);
  const auto& sticks = Cookie::stickTypes();
  EXPECT_EQ(sticks.GetTotalTickets(), 4u);
  for (const char* stick : {"shockstick", "boomstick", "stickystick", "dimmak"}) {
    EXPECT_EQ(sticks.GetNumberOfTickets(stick), 1u) << stick;
  }
  // Drawn kinds of cookies of no kind follow the tickets: 1/3, 1/2 and 1/6.
  constexpr int kDraws = 3000;
  std::map<std::string, int> drawn;
  for (int i = 0; i < kDraws; ++i) ++drawn[Cookie::CreateCookie("")->cookieType];
  // Over 3000 draws the share of an even chance strays by about 0.009, so 0.04 leaves more than
  // four times that and a chance failure is very unlikely.
  EXPECT_NEAR(drawn["coin"] / double(kDraws), 2.0 / 6, 0.04);
  EXPECT_NEAR(drawn["stickcookie"] / double(kDraws), 3.0 / 6, 0.04);
  EXPECT_NEAR(drawn["petcookie"] / double(kDraws), 1.0 / 6, 0.04);
}

// ---- Falling -------------------------------------------------------------------------------

TEST_F(CookieTest, LootThrownUpRisesFallsBouncesAndSettlesOnTheTableLine) {
  auto cookie = Cookie::CreateCookie("coin", "", 0, true);
  cookie->setX(300);
  cookie->setY(200);
  // Gravity takes 5 off the rise per frame, so the cookie climbs 25, 20, 15, 10 and 5 and tops out
  // at 125, well above the 140 checked below.
  cookie->moveVector = Vector(0, -30);
  table->AddPoop(cookie);
  double highest = 200;
  int bounces = 0;
  // The limit of 200 frames ends the loop if the cookie never settles; the state check after it
  // then fails.
  for (int frame = 0; frame < 200 && cookie->cookieState == Cookie::STATE_FALLING; ++frame) {
    // The state before the frame is kept, so the loop can work out for itself where one step of
    // gravity should lead.
    const Vector before = cookie->moveVector;
    const double beforeY = cookie->y();
    SoundManager::TakeSinglesPlayed();
    env.runFrames(1);
    const auto sounds = SoundManager::TakeSinglesPlayed();
    highest = std::min(highest, cookie->y());
    const double fallSpeed = before.y + Cookie::GRAVITY;
    // A step that would pass the line counts as a bounce. From the top at 125, eleven steps lead
    // to 455 at speed 55; the next, at 60, would reach 515, so the cookie is put on the line at
    // 460 and sent up at 60 * 0.4 = 24.
    if (beforeY + fallSpeed > Cookie::TABLE_LINE) {
      ++bounces;
      EXPECT_DOUBLE_EQ(cookie->y(), Cookie::TABLE_LINE);
      EXPECT_NEAR(cookie->moveVector.y, -fallSpeed * 0.4, 1e-9);
      EXPECT_EQ(Count(sounds, Vandrelle::SOUND_COOKIE_BOUNCE), 1);
    } else {
      EXPECT_NEAR(cookie->y(), beforeY + fallSpeed, 1e-9);
      EXPECT_EQ(Count(sounds, Vandrelle::SOUND_COOKIE_BOUNCE), 0);
    }
  }
  EXPECT_LT(highest, 200 - 60);
  EXPECT_GE(bounces, 2);
  EXPECT_EQ(cookie->cookieState, Cookie::STATE_ONTABLE);
  EXPECT_EQ(table->settled, 1);
  EXPECT_DOUBLE_EQ(cookie->y(), Cookie::TABLE_LINE);
  // However it spun in the air, it comes to rest tilted by at most 15 degrees to either side.
  EXPECT_LE(std::abs(cookie->rotation()), 15);
  EXPECT_EQ(cookie->currentAnimation->className(), "Cookie_Coin_OnTable");
  EXPECT_FALSE(cookie->currentAnimation->isPlaying());
  EXPECT_TRUE(cookie->currentAnimation->cacheAsBitmap());
  // At rest it stays put.
  const double restX = cookie->x();
  env.runFrames(5);
  EXPECT_DOUBLE_EQ(cookie->x(), restX);
  // Still one: a cookie at rest doesn't report again, though the table goes on ticking it.
  EXPECT_EQ(table->settled, 1);
}

TEST_F(CookieTest, SidesAndTopTurnItBackWithLittleLoss) {
  struct Case {
    double x, y, vx, vy;
    double edgeX, edgeY;
    double expectVx, expectVy;
    int bounceSounds;
  };
  // In the first row gravity makes the downward speed 5, x would go from 50 to 30 and is held at
  // 40, and both speeds keep 95%: 19 back to the right and 4.75 down. The top turns the cookie
  // back in the same way, but without a sound.
  const std::vector<Case> cases = {
      {50, 0, -20, 0, 40, 5, 20 * 0.95, 5 * 0.95, 1},
      {550, 0, 20, 0, 560, 5, -20 * 0.95, 5 * 0.95, 1},
      {300, -1190, 0, -30, 300, -1200, 0, 25 * 0.95, 0},
  };
  for (const Case& c : cases) {
    auto cookie = Cookie::CreateCookie("stickcookie", "boomstick");
    cookie->setX(c.x);
    cookie->setY(c.y);
    cookie->moveVector = Vector(c.vx, c.vy);
    SoundManager::TakeSinglesPlayed();
    // Ticked directly and without a table, as turning back at an edge needs no host.
    cookie->onTick();
    const auto sounds = SoundManager::TakeSinglesPlayed();
    EXPECT_DOUBLE_EQ(cookie->x(), c.edgeX);
    EXPECT_DOUBLE_EQ(cookie->y(), c.edgeY);
    EXPECT_NEAR(cookie->moveVector.x, c.expectVx, 1e-9);
    EXPECT_NEAR(cookie->moveVector.y, c.expectVy, 1e-9);
    EXPECT_EQ(Count(sounds, Vandrelle::SOUND_COOKIE_BOUNCE), c.bounceSounds);
  }
}

// ---- Breaking and payout -------------------------------------------------------------------

TEST_F(CookieTest, EachKindPaysOnceAtItsFrameAndIsRemovedAtItsClipsEnd) {
  struct Case {
    std::string type, subKind;
    bool walkedTwice;
    // The frame of the table in which it pays: coin and misfortune cookies in their first breaking
    // frame, fortune cookies when their clip shows frame 10 (from frame 1, nine frames on).
    int payTick;
    std::string breakingClip;
    std::string sound;
  };
  const std::vector<Case> cases = {
      {"coin", "", false, 1, "Cookie_Coin_Breaking", ""},
      {"stickcookie", "shockstick", false, 9, "Cookie_Fortune_Breaking_Shocksticks",
       "shockstickhit"},
      {"stickcookie", "stickystick", true, 9, "Cookie_Fortune_Breaking_Stickysticks",
       "stickystickhit"},
      {"stickcookie", "normal", false, 9, "Cookie_Fortune_Breaking", ""},
      {"petcookie", "fish", false, 1, "Cookie_Misfortune_Breaking_Fish", "petupgrade"},
      {"petcookie", "turtle", true, 1, "Cookie_Misfortune_Breaking_Turtle", "petupgrade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + "/" + c.subKind);
    // A fresh table per case, so the counts and the notes of payments start empty.
    table = std::make_unique<FakeTable>(*env.stage);
    auto cookie = Cookie::CreateCookie(c.type, c.subKind, 5);
    cookie->setX(200);
    cookie->setY(Cookie::TABLE_LINE);
    table->AddPoop(cookie, c.walkedTwice);
    SoundManager::TakeSinglesPlayed();
    table->BreakPoop(*cookie);
    // Taken before a frame runs: the break sound and the kind's own sound both come from the
    // change of state.
    const auto sounds = SoundManager::TakeSinglesPlayed();
    EXPECT_EQ(Count(sounds, Vandrelle::SOUND_COOKIE_BREAK), 1);
    if (!c.sound.empty()) {
      EXPECT_EQ(Count(sounds, c.sound), 1);
    }
    EXPECT_EQ(cookie->currentAnimation->className(), c.breakingClip);
    // The tilt from the fall is cleared, so the breaking clip plays upright.
    EXPECT_DOUBLE_EQ(cookie->rotation(), 0);
    EXPECT_DOUBLE_EQ(cookie->currentAnimation->scaleX(), c.type == "coin" ? 0.15 : 0.225);
    const int lastFrame = cookie->currentAnimation->totalFrames();
    // Fortune cookies pay at frame 10, so a shorter clip would end before the payout.
    ASSERT_GE(lastFrame, 10);
    int frames = 0;
    while (table->removed == 0 && frames < 100) {
      env.runFrames(1);
      ++frames;
    }
    // Exactly one payment, also for the cookies ticked twice a frame.
    ASSERT_EQ(table->appliedFrames.size(), 1u);
    // The pet cookie pays on frame 0 or later, which its first breaking frame is.
    EXPECT_EQ(table->appliedTicks[0], c.payTick);
    if (c.type == "stickcookie") {
      // The clip starts at 1 and shows 10 on tick 9, so it has already moved on when the table's
      // frame listener walks the cookies.
      EXPECT_EQ(table->appliedFrames[0], 10);
    }
    EXPECT_TRUE(cookie->hasPaid());
    EXPECT_EQ(table->removed, 1);
    EXPECT_EQ(cookie->parent(), nullptr);
    // The clip starts on frame 1, so it reaches its last frame after one step fewer than it has
    // frames: a clip of 25 ends after 24.
    EXPECT_EQ(frames, lastFrame - 1);
  }
}

TEST_F(CookieTest, CoinCookiePaysItsCoinsIntoTheDaysRecord) {
  // Gives the record 15 coins first, so the totals show that 40 is added to them and doesn't
  // replace them: 55 in hand, and 40 more for the day.
  table->data->EarnCoins(15);
  const uint32_t dayBefore = table->data->GetCurrentLevelCoins();
  auto cookie = Cookie::CreateCookie("coin", "", 40);
  table->AddPoop(cookie);
  table->BreakPoop(*cookie);
  env.runFrames(30);
  EXPECT_EQ(table->data->GetCurrentCoins(), 55u);
  EXPECT_EQ(table->data->GetCurrentLevelCoins(), dayBefore + 40);
  EXPECT_EQ(table->paidPet, nullptr);
}

TEST_F(CookieTest, FortuneCookiePaysItsSticksAndDrawsAKindWhenGivenNone) {
  // Measured as a difference, because a new record may already hold some of these sticks.
  const int32_t before = table->data->getStickQuantity("boomstick");
  auto boom = Cookie::CreateCookie("stickcookie", "boomstick", 2);
  table->AddPoop(boom);
  table->BreakPoop(*boom);
  env.runFrames(30);
  EXPECT_EQ(table->data->getStickQuantity("boomstick"), before + 2);

  std::map<std::string, int> drawn;
  for (int i = 0; i < 200; ++i) {
    auto cookie = std::dynamic_pointer_cast<StickCookie>(Cookie::CreateCookie("stickcookie"));
    // The kind is settled by the time this call returns, even with no table attached, and the
    // breaking clip is picked to match it.
    cookie->SetState(Cookie::STATE_BREAKING);
    ++drawn[cookie->StickType];
    EXPECT_EQ(cookie->currentAnimation->className(),
              StickCookie::BreakingClipFor(cookie->StickType));
  }
  EXPECT_EQ(drawn.size(), 4u);
  for (const char* stick : {"shockstick", "boomstick", "stickystick", "dimmak"}) {
    // With equal tickets about 50 of 200 draws go to each kind; falling to 25 would be some four
    // standard deviations off.
    EXPECT_GT(drawn[stick], 25) << stick;
  }
}

TEST_F(CookieTest, MisfortuneCookieChoosesItsPetFromTheDaysPets) {
  struct Owned {
    std::string type;
    int32_t level;
    bool dead;
  };
  struct Case {
    std::string name;
    std::vector<Owned> pets;
    std::string chosen;
    // Levels the cookie grants; 0 goes with a revival, which brings the pet back at the level it
    // had.
    int32_t levels;
    int32_t levelAfter;
  };
  // The order of choice shows in the rows: a dead pet comes before a weaker living one, then the
  // lowest level, then a kind not yet owned once the owned pets are at 10. Ties don't follow the
  // order of adding, as the turtle wins at level 3 though the frog was added first. With all four
  // at 10 the mantis is chosen and stays at 10.
  const std::vector<Case> cases = {
      {"dead turtle revived", {{"mantis", 1, false}, {"turtle", 2, true}}, "turtle", 0, 2},
      {"weakest first", {{"mantis", 1, false}, {"turtle", 2, false}}, "mantis", 1, 2},
      {"equal levels, earlier", {{"frog", 3, false}, {"turtle", 3, false}}, "turtle", 1, 4},
      {"new fish", {{"mantis", 10, false}, {"turtle", 10, false}}, "fish", 1, 1},
      {"new frog",
       {{"mantis", 10, false}, {"turtle", 10, false}, {"fish", 10, false}},
       "frog",
       1,
       1},
      {"all full",
       {{"mantis", 10, false}, {"turtle", 10, false}, {"frog", 10, false}, {"fish", 10, false}},
       "mantis",
       1,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table = std::make_unique<FakeTable>(*env.stage);
    for (const Owned& owned : c.pets) {
      auto pet = table->data->addPetType(owned.type, owned.level);
      ASSERT_NE(pet, nullptr);
      if (owned.dead) {
        // A dead pet is marked in two places, its state and its flag, and the test sets both to
        // make it look like one that died in play.
        pet->petState = Pet::STATE_DEADONTABLE;
        pet->isDead = true;
      }
    }
    auto cookie = std::dynamic_pointer_cast<PetCookie>(Cookie::CreateCookie("petcookie"));
    cookie->setX(300);
    table->AddPoop(cookie);
    // The pets must be in the record by now: the choice is made during this call, while the
    // payment follows in the frames run below.
    table->BreakPoop(*cookie);
    EXPECT_EQ(cookie->PetType, c.chosen);
    EXPECT_EQ(cookie->PetLevels, c.levels);
    EXPECT_EQ(cookie->currentAnimation->className(), PetCookie::BreakingClipFor(c.chosen));
    env.runFrames(30);
    ASSERT_EQ(table->appliedFrames.size(), 1u);
    ASSERT_NE(table->paidPet, nullptr);
    EXPECT_EQ(table->paidPet->petType, c.chosen);
    EXPECT_EQ(table->data->getPetLevel(c.chosen), c.levelAfter);
    // For the revived turtle the level alone would prove nothing, as it is 2 before and after; its
    // state must have changed too.
    EXPECT_NE(table->data->getPetState(c.chosen), Pet::STATE_DEADONTABLE);
  }
}

}  // namespace
}  // namespace game
