/*
 * Follows cookies through a running level: they fall, settle on the table, break when the pointer
 * strikes them and pay coins into the day's working record. Progress is read from the tags in
 * level->allCookies, while strikes go in through the stage's pointer input and frames are run to
 * let the level react.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LevelTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"
#include "runtime/display/Stage.h"

namespace game {
namespace {

class LevelCookiesTest : public gametest::LevelOnStageTest {
 protected:
  bool Tagged(const Cookie& cookie, const std::string& tag) const {
    return level->allCookies.GetDictForTag(tag).contains(&cookie);
  }
  // A press on the table at x, held for one frame, through the stage's input.
  void StrikeAt(double x) {
    env.stage->pointerMove(x, 420);
    env.stage->pointerDown();
    env.runFrames(1);
    env.stage->pointerUp();
  }
  uint32_t Coins() const { return level->WorkingPlayerData()->GetCurrentCoins(); }
};

TEST_F(LevelCookiesTest, ABossLootCookieFallsSettlesAndPaysWhenStruck) {
  auto boss = Bug::CreateBug(Bug::BUGTYPE_BEE, true, 5, Cookie::COOKIETYPE_COIN, "", 20);
  ASSERT_TRUE(boss);
  level->AddBug(boss);
  boss->setPosition(300, 200);
  // The boss was made with 5 health, so one hit of 5 kills it.
  boss->DamageBoss(290, 200, 5);
  ASSERT_TRUE(boss->isDead);
  env.runFrames(1);
  ASSERT_EQ(level->allCookies.GetDictForTag(LevelPlayScreen::TAG_FALLING).size(), 1u)
      << "the loot drops where the boss died";
  auto cookie = std::dynamic_pointer_cast<Cookie>(
      level->allCookies.GetDictForTag(LevelPlayScreen::TAG_FALLING).snapshot().front());
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->parent(), level->cookieLayer.get());
  // The cap of 200 frames keeps a cookie that never lands from hanging the test; the assertion
  // after it reports that case.
  for (int i = 0; i < 200 && !Tagged(*cookie, LevelPlayScreen::TAG_ON_TABLE); ++i) env.runFrames(1);
  ASSERT_TRUE(Tagged(*cookie, LevelPlayScreen::TAG_ON_TABLE));
  EXPECT_DOUBLE_EQ(cookie->y(), Cookie::TABLE_LINE);

  const uint32_t before = Coins();
  StrikeAt(cookie->x() + 200);  // far from it: nothing breaks
  EXPECT_TRUE(Tagged(*cookie, LevelPlayScreen::TAG_ON_TABLE));
  StrikeAt(cookie->x() + 5);
  EXPECT_TRUE(Tagged(*cookie, LevelPlayScreen::TAG_BREAKING));
  env.runFrames(60);
  EXPECT_EQ(Coins(), before + 20) << "the loot pays its coins once";
  EXPECT_EQ(cookie->parent(), nullptr) << "a broken cookie leaves the table";
  // The broken cookie must leave the registry as well as the layer.
  EXPECT_TRUE(level->allCookies.GetDictForTag(LevelPlayScreen::Registry::ALL_TAG).empty());
}

TEST_F(LevelCookiesTest, ACookieStruckWhileFallingBreaksAndOnlyOneBreaksPerPress) {
  const uint32_t before = Coins();
  for (double x : {250.0, 262.0}) {
    auto cookie = Cookie::CreateCookie(Cookie::COOKIETYPE_COIN, "", 3);
    cookie->setPosition(x, 445);
    cookie->moveVector = Vector(0, 1);
    level->AddPoop(cookie);
  }
  // Lies between the cookies at 250 and 262, 8 and 4 away, so both are near the strike and yet
  // only one may break and pay its 3 coins.
  StrikeAt(258);
  EXPECT_EQ(level->allCookies.GetDictForTag(LevelPlayScreen::TAG_BREAKING).size(), 1u);
  env.runFrames(60);
  EXPECT_EQ(Coins(), before + 3);
  // The other cookie is still in the level.
  EXPECT_EQ(level->allCookies.GetDictForTag(LevelPlayScreen::Registry::ALL_TAG).size(), 1u);
  EXPECT_TRUE(level->allCoins.GetDictForTag(LevelPlayScreen::Registry::ALL_TAG).empty())
      << "the coin particles are gone when their clips end";
}

}  // namespace
}  // namespace game
