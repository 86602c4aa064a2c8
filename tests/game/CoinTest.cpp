/*
 * Covers the coins that fly out when a coin cookie breaks: how many there are, how they are
 * thrown, how they bounce and when they go. A small host on the stage stands in for the level; the
 * breaking cookie hands it coins, it ticks them on each frame event, and a coin's done callback
 * takes it out again. Counters on the host tell the tests how many coins came and went. The bounce
 * tests skip the host and tick bare coins by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/CoinCookie.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace game {
namespace {

// The coins' side of a table: a layer on the stage, every coin walked each frame, and a coin
// removed by its clip's done callback, as the level does it.
class CoinTable : public CookieHost {
 public:
  explicit CoinTable(rt::DisplayObjectContainer& stage)
      : layer(std::make_shared<rt::DisplayObjectContainer>()) {
    stage.addChild(layer);
    frameConnection = stage.addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) {
      // Walks a copy, because a removal during the walk would erase from `coins` and invalidate
      // the loop's iterators.
      const auto walk = coins;
      for (const auto& coin : walk) coin->onTick();
    });
  }
  // The table goes with its layer, and its coins no longer call it.
  ~CoinTable() override {
    for (const auto& coin : coins) coin->doneCallback = nullptr;
    if (auto* parent = layer->parent()) parent->removeChild(layer.get());
  }
  CoinTable(const CoinTable&) = delete;
  CoinTable& operator=(const CoinTable&) = delete;

  void SettlePoop(Cookie& /*cookie*/) override {}
  void ApplyPoop(Cookie& /*cookie*/) override {}
  void RemovePoop(Cookie& /*cookie*/) override {}
  void AddCoin(std::shared_ptr<CoinBreak> coin) override {
    ++added;
    coin->setY(Cookie::TABLE_LINE);
    // The callback holds a bare `this`, which is why the destructor clears it on the coins still
    // held: a coin can outlive the table through another shared pointer.
    coin->doneCallback = [this](ClipResource& clip) { RemoveCoin(static_cast<CoinBreak&>(clip)); };
    layer->addChild(coin);
    coins.push_back(std::move(coin));
  }
  void RemoveCoin(CoinBreak& coin) override {
    ++removed;
    if (coin.parent() == layer.get()) layer->removeChild(&coin);
    // Erased last, since this may be the reference that keeps the coin alive; `coin` must not be
    // used after it.
    std::erase_if(coins, [&](const auto& held) { return held.get() == &coin; });
  }
  [[nodiscard]] const std::shared_ptr<PlayerData>& WorkingPlayerData() const override {
    return data;
  }

  std::shared_ptr<rt::DisplayObjectContainer> layer;
  // Stays null here, as the empty ApplyPoop pays nothing into a record.
  std::shared_ptr<PlayerData> data;
  std::vector<std::shared_ptr<CoinBreak>> coins;
  int added = 0;
  int removed = 0;
  rt::Connection frameConnection;
};

class CoinTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    table = std::make_unique<CoinTable>(*env.stage);
    // Taking the list also empties it, so sounds from the set-up don't count in a test.
    SoundManager::TakeSinglesPlayed();
  }
  void TearDown() override {
    // Detaches the layer first, so the table's destructor finds no parent and has nothing left to
    // remove.
    env.stage->removeChildren();
    table.reset();
    GameTest::TearDown();
  }
  std::unique_ptr<CoinTable> table;
};

TEST_F(CoinTest, ABrokenCoinCookieBurstsIntoCoinsByItsPayout) {
  struct Case {
    int32_t coins;
    int burst;
  };
  // The burst grows far more slowly than the payout: 8 coins burst into 3 pieces, while 150 burst
  // into 9.
  const std::vector<Case> cases = {{1, 1}, {8, 3}, {18, 4}, {150, 9}, {199, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    // The new table is built before the old one is destroyed; its counters start at zero, so
    // `added` belongs to this payout alone.
    table = std::make_unique<CoinTable>(*env.stage);
    auto cookie = std::make_shared<CoinCookie>(c.coins);
    cookie->setX(333);
    cookie->setY(420);
    cookie->parentLevel = table.get();
    table->layer->addChild(cookie);
    SoundManager::TakeSinglesPlayed();
    // The whole burst happens inside this call, so the coins and their sounds can be counted
    // without running a frame.
    cookie->SetState(Cookie::STATE_BREAKING);
    const auto sounds = SoundManager::TakeSinglesPlayed();
    EXPECT_EQ(table->added, c.burst);
    EXPECT_EQ(CoinCookie::CoinBurstCount(c.coins), static_cast<uint32_t>(c.burst));
    // One clink per coin, so a bigger payout sounds louder.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), Vandrelle::SOUND_COOKIE_COINS), c.burst);
    for (const auto& coin : table->coins) {
      EXPECT_DOUBLE_EQ(coin->x(), 333);
      EXPECT_DOUBLE_EQ(coin->y(), Cookie::TABLE_LINE);
      EXPECT_EQ(coin->className(), CoinBreak::ASSET_CLASS);
      EXPECT_TRUE(coin->cacheAsBitmap());
    }
  }
}

TEST_F(CoinTest, CoinsAreThrownUpWithinFortyFiveDegreesAndStartInTheirClipsFirstHalf) {
  // Start at the far ends of the circle, so the first angle drawn replaces both.
  double leftmost = 360, rightmost = 0;
  for (int i = 0; i < 200; ++i) {
    auto coin = std::make_shared<CoinBreak>();
    EXPECT_NEAR(coin->moveVector.length(), 40, 1e-9);
    // Y grows downwards, so 270 degrees is straight up and 225 to 315 is 45 degrees to either
    // side.
    const double angle = coin->moveVector.Angle();
    EXPECT_GE(angle, 225 - 1e-9);
    EXPECT_LE(angle, 315 + 1e-9);
    leftmost = std::min(leftmost, angle);
    rightmost = std::max(rightmost, angle);
    table->AddCoin(coin);
    EXPECT_TRUE(coin->isPlaying());
    EXPECT_GE(coin->currentFrame(), 1);
    EXPECT_LE(coin->currentFrame(), coin->totalFrames() / 2);
  }
  // Guards against a draw that stays near the middle: with an even spread, 200 throws would all
  // miss the outer 10 of 90 degrees with a chance of (8/9)^200, which is next to nothing.
  EXPECT_LT(leftmost, 235);
  EXPECT_GT(rightmost, 305);
}

TEST_F(CoinTest, CoinsBounceInTheBoxAndKeepBouncingOnTheTable) {
  struct Case {
    double x, y, vx, vy;
    double edgeX, edgeY, expectVx, expectVy;
  };
  // Gravity adds 5 to the downward speed before the move. In the first row x would go from 45 to
  // 25, is held at 40, and both speeds are halved: -20 turns to 10, and 5 becomes 2.5. In the last
  // row 10 grows to 15, y would pass 460, and the coin goes back up with 95% of that speed.
  const std::vector<Case> cases = {
      {45, 100, -20, 0, 40, 105, 10, 2.5},
      {555, 100, 20, 0, 560, 105, -10, 2.5},
      {300, -1195, 0, -20, 300, -1200, 0, 7.5},
      {300, 450, 0, 10, 300, 460, 0, -15 * 0.95},
  };
  for (const Case& c : cases) {
    CoinBreak coin(nullptr);
    coin.setX(c.x);
    coin.setY(c.y);
    coin.moveVector = Vector(c.vx, c.vy);
    coin.onTick();
    EXPECT_DOUBLE_EQ(coin.x(), c.edgeX);
    EXPECT_DOUBLE_EQ(coin.y(), c.edgeY);
    EXPECT_NEAR(coin.moveVector.x, c.expectVx, 1e-9);
    EXPECT_NEAR(coin.moveVector.y, c.expectVy, 1e-9);
  }
  // Dropped on the table, it bounces many times before it lies still.
  CoinBreak coin(nullptr);
  coin.setX(300);
  coin.setY(Cookie::TABLE_LINE);
  coin.moveVector = Vector(0, -40);
  int bounces = 0;
  for (int i = 0; i < 2000; ++i) {
    const double before = coin.moveVector.y;
    coin.onTick();
    if (coin.y() == Cookie::TABLE_LINE && coin.moveVector.length() == 0) break;
    // A bounce is a tick that turns falling into rising, so the initial throw upwards isn't
    // counted.
    if (before > 0 && coin.moveVector.y < 0) ++bounces;
  }
  EXPECT_GT(bounces, 10);
  EXPECT_DOUBLE_EQ(coin.y(), Cookie::TABLE_LINE);
  EXPECT_EQ(coin.moveVector.length(), 0);
}

TEST_F(CoinTest, CoinsAreRemovedWhenTheirClipFirstEnds) {
  auto cookie = std::make_shared<CoinCookie>(150);
  cookie->setX(250);
  cookie->parentLevel = table.get();
  table->layer->addChild(cookie);
  cookie->SetState(Cookie::STATE_BREAKING);
  ASSERT_EQ(table->added, 9);
  std::vector<int> framesLeft;
  for (const auto& coin : table->coins) {
    framesLeft.push_back(coin->totalFrames() - coin->currentFrame());
  }
  const int longest = *std::max_element(framesLeft.begin(), framesLeft.end());
  const int shortest = *std::min_element(framesLeft.begin(), framesLeft.end());
  // A coin with n frames left goes on the nth frame. If the shortest has 12 left and the longest
  // 20, 11 frames remove none and 9 more make 20, which removes the last.
  env.runFrames(shortest - 1);
  EXPECT_EQ(table->removed, 0);
  env.runFrames(longest - shortest + 1);
  EXPECT_EQ(table->removed, 9);
  EXPECT_TRUE(table->coins.empty());
  // The one child left is the cookie, because this table's RemovePoop does nothing.
  EXPECT_EQ(table->layer->numChildren(), 1);
}

}  // namespace
}  // namespace game
