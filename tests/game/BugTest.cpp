/*
 * Drives bugs through a level's real frame loop and checks where they are, which state and tags
 * they hold and which sounds were played. The fixture puts a level on the stage; a test then
 * creates a bug, adds it to the level, sets off a capture, throw, escape or boss hit where it
 * needs one, and advances env by whole frames. Tags come from the level's registry and state from
 * the bug itself, so the two are checked separately. Played sounds gather in a shared list that a
 * read empties, so a count covers what was played since the previous read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/StickyStick.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

using Tags = std::set<std::string>;

// Bugs in the frame loop of a level on the stage, over the real assets, with no day loaded.
class BugTest : public gametest::GameTest {
 protected:
  // The base goes first because the later steps work on env. Classes and assets are in place
  // before the level is built. The final call discards sounds left from before the test, so its
  // counts start from an empty list.
  void SetUp() override {
    GameTest::SetUp();
    Vandrelle::ResetForNewRun();
    RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    level = std::make_shared<LevelPlayScreen>();
    env.stage->addChild(level);
    SoundManager::TakeSinglesPlayed();
  }
  // Undoes SetUp in reverse: the level leaves the stage and is released while env still stands.
  void TearDown() override {
    env.stage->removeChildren();
    level.reset();
    Vandrelle::ResetForNewRun();
    GameTest::TearDown();
  }
  // Copying into a set makes comparisons independent of tag order. A bug that has left the level
  // yields an empty set, which the tests of leaving bugs rely on.
  [[nodiscard]] Tags TagsOf(const Bug& bug) const {
    const auto& tags = level->allBugs.GetTagsForObj(&bug);
    return {tags.begin(), tags.end()};
  }
  static int Count(const std::vector<std::string>& keys, const std::string& key) {
    return static_cast<int>(std::count(keys.begin(), keys.end(), key));
  }

  std::shared_ptr<LevelPlayScreen> level;
};

class FlightTest : public BugTest, public ::testing::WithParamInterface<const char*> {};

// Distance is summed frame by frame, so a bug that circles back still counts as flying. More than
// 400 over 400 frames means an average above one pixel a frame, pauses included.
TEST_P(FlightTest, StaysInTheAliveBoxTaggedMovingWhileItFlies) {
  auto bug = Bug::CreateBug(GetParam());
  ASSERT_NE(bug, nullptr);
  level->AddBug(bug);
  const rt::Rect& box = LevelPlayScreen::BugAliveBoundBox;
  double travelled = 0;
  rt::Point last{bug->x(), bug->y()};
  for (int frame = 0; frame < 400; ++frame) {
    env.runFrames(1);
    ASSERT_TRUE(box.contains({bug->x(), bug->y()}))
        << "frame " << frame << " at " << bug->x() << "," << bug->y();
    ASSERT_TRUE(bug->bugState == Bug::STATE_MOVING || bug->bugState == Bug::STATE_IDLE)
        << bug->bugState;
    // The tag stays "moving" in both states allowed above: an idle bug is not retagged.
    ASSERT_EQ(TagsOf(*bug), (Tags{"all", "moving"}));
    travelled += std::hypot(bug->x() - last.x, bug->y() - last.y);
    last = {bug->x(), bug->y()};
  }
  EXPECT_GT(travelled, 400) << "it flies";
}

INSTANTIATE_TEST_SUITE_P(Species, FlightTest,
                         ::testing::Values(Bug::BUGTYPE_FLY, Bug::BUGTYPE_BEE, Bug::BUGTYPE_LADYBUG,
                                           Bug::BUGTYPE_DRAGONFLY, Bug::BUGTYPE_GOLDENCRICKET,
                                           Bug::BUGTYPE_COCKROACH, Bug::BUGTYPE_FIREFLY));

TEST_F(BugTest, ACapturedBugFollowsTheHandAndKeepsItsLastStepThenFreezes) {
  // The press needs a frame of its own so that the hand is known to be at (200, 150) before the
  // grab. The step measured later is then (300 - 200, 200 - 150) = (100, 50).
  env.stage->pointerMove(200, 150);
  env.stage->pointerDown();
  env.runFrames(1);
  ASSERT_EQ(level->GetHandPoint(), (rt::Point{200, 150})) << "the press is in the capture zone";

  auto bug = Bug::CreateBug(Bug::BUGTYPE_BEE);
  level->AddBug(bug);
  level->GrabBug(*bug);
  env.stage->pointerMove(300, 200);
  env.runFrames(1);
  EXPECT_DOUBLE_EQ(bug->x(), 300 + LevelPlayScreen::CaptureHandXOffset);
  EXPECT_DOUBLE_EQ(bug->y(), 200 + LevelPlayScreen::CaptureHandYOffset);
  EXPECT_DOUBLE_EQ(bug->moveVector.x, 100);
  EXPECT_DOUBLE_EQ(bug->moveVector.y, 50);

  // The hand still: no step to throw.
  env.runFrames(1);
  EXPECT_DOUBLE_EQ(bug->moveVector.length(), 0);

  const auto clip = bug->currentAnimation;
  // One frame more than the clip's length takes it past its end wherever in the clip it stood.
  env.runFrames(clip->totalFrames() + 1);
  EXPECT_TRUE(bug->isCaptured);
  EXPECT_FALSE(clip->isPlaying());
  const int pose = clip->currentFrame();
  env.runFrames(5);
  EXPECT_EQ(clip->currentFrame(), pose) << "it hangs still";
  EXPECT_EQ(TagsOf(*bug), (Tags{"all", "captured"}));
}

TEST_F(BugTest, AThrownBugFallsBouncesOnTheTableLineAndLandsDeadCountedByKind) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_LADYBUG);
  level->AddBug(bug);
  level->GrabBug(*bug);
  // Position and vector are set after the grab and before the throw, so the fall starts from known
  // numbers.
  bug->setPosition(300, 400);
  bug->moveVector = Vector(0, 20);
  level->ThrowBug(*bug);

  // Each falling frame adds 5 to the downward speed before moving: 20 becomes 25, and 400 becomes
  // 425. The next frame makes it 30, which would reach 455, so the bug is put at 428 and its speed
  // becomes -30 * 0.2 = -6.
  env.runFrames(1);
  EXPECT_DOUBLE_EQ(bug->y(), 425);
  EXPECT_DOUBLE_EQ(bug->moveVector.y, 25);
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{});

  env.runFrames(1);
  EXPECT_DOUBLE_EQ(bug->y(), 428) << "put on the table line";
  EXPECT_NEAR(bug->moveVector.y, -6, 1e-9) << "scaled by 0.2 and reversed";
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_BUG_BOUNCE), 1);

  int frames = 0;
  // Starts at 1 because the first bounce was already taken from the sound list above.
  int bounces = 1;
  // The limit of 200 frames ends the loop if the bug never comes to rest; the state check after it
  // then fails.
  while (bug->bugState == Bug::STATE_FALLING && frames < 200) {
    ASSERT_EQ(TagsOf(*bug), (Tags{"all", "falling"}));
    env.runFrames(1);
    // y grows downwards, so this says the bug never sinks below the table line.
    ASSERT_LE(bug->y(), 428);
    bounces += Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_BUG_BOUNCE);
    ++frames;
  }
  EXPECT_EQ(bug->bugState, Bug::STATE_DEADONTABLE);
  EXPECT_DOUBLE_EQ(bug->y(), 428);
  EXPECT_LT(bug->moveVector.length(), 2);
  EXPECT_GT(bounces, 1);
  EXPECT_EQ(TagsOf(*bug), (Tags{"all", "deadontable"}));
  EXPECT_EQ(level->WorkingPlayerData()->getKilledBugs(Bug::BUGTYPE_LADYBUG), 1U);
  EXPECT_EQ(level->WorkingPlayerData()->getTotalKilledBugs(), 1U);

  // The body freezes in a pose once its clip has played, and stays there.
  const auto clip = bug->currentAnimation;
  EXPECT_EQ(clip, bug->animationBuffers.at(Bug::STATE_DEADONTABLE));
  env.runFrames(clip->totalFrames() + 1);
  EXPECT_TRUE(bug->isDead);
  EXPECT_FALSE(clip->isPlaying());
  const double rotation = bug->rotation();
  env.runFrames(5);
  EXPECT_EQ(bug->rotation(), rotation);
  EXPECT_EQ(TagsOf(*bug), (Tags{"all", "deadontable"}));
}

TEST_F(BugTest, ASideBounceTakesNinetyPerCentOfTheSpeed) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_FLY);
  level->AddBug(bug);
  // One step of 40 would reach 590, so the bug is put at 560 and its sideways speed turns from 40
  // to -4. The fall adds 5 to the upward -5, giving 0.
  bug->setPosition(550, 100);
  bug->moveVector = Vector(40, -5);
  level->ThrowBug(*bug);
  env.runFrames(1);
  EXPECT_DOUBLE_EQ(bug->x(), 560);
  EXPECT_NEAR(bug->moveVector.x, -4, 1e-9);
  EXPECT_NEAR(bug->moveVector.y, 0, 1e-9);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_BUG_BOUNCE), 1);
}

TEST_F(BugTest, AFleeingBugDashesToAWindowAndLeavesTheTable) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_COCKROACH);
  level->AddBug(bug);
  bug->setPosition(320, 340);
  level->FleeBug(*bug);
  int frames = 0;
  // The level lets go of the bug once it is out, which ends the loop; the test's own pointer keeps
  // the bug readable for the checks that follow.
  while (bug->parentLevel != nullptr && frames < 60) {
    ASSERT_EQ(TagsOf(*bug), (Tags{"all", "flee"}));
    env.runFrames(1);
    ++frames;
  }
  EXPECT_EQ(bug->parentLevel, nullptr);
  EXPECT_EQ(bug->parent(), nullptr);
  EXPECT_TRUE(TagsOf(*bug).empty());
  EXPECT_TRUE(bug->isFleeing);
  EXPECT_DOUBLE_EQ(bug->manueverability, 360);
  EXPECT_DOUBLE_EQ(bug->currentSpeed, 50);
  const bool inWindow = LevelPlayScreen::WindowLeftBoundBox.contains({bug->x(), bug->y()}) ||
                        LevelPlayScreen::WindowRightBoundBox.contains({bug->x(), bug->y()});
  EXPECT_TRUE(inWindow) << bug->x() << "," << bug->y();
}

TEST_F(BugTest, ABossIsWornDownToItsDeathAndLeavesAtItsNextStep) {
  auto boss = Bug::CreateBug(Bug::BUGTYPE_FLY, true, 100, "stick", "boomstick", 3);
  ASSERT_NE(boss, nullptr);
  level->AddBug(boss);
  ASSERT_TRUE(boss->bossLoot.has_value());
  EXPECT_EQ(boss->bossLoot->lootType, "stick");
  EXPECT_EQ(boss->bossLoot->lootString, "boomstick");
  EXPECT_EQ(boss->bossLoot->lootQty, 3U);

  // Nineteen hits of 5 out of 100 leave 5 per cent, so the boss is still alive when the loop ends.
  // It is put back at (300, 200) each time because a hit pushes it away: struck from 10 to its
  // left at the same height, it moves right and keeps its y.
  for (int hit = 1; hit <= 19; ++hit) {
    boss->setPosition(300, 200);
    boss->DamageBoss(290, 200, 5);
    ASSERT_NEAR(boss->getBossHealthPercent(), 1 - 0.05 * hit, 1e-9);
    ASSERT_EQ(boss->bugState, Bug::STATE_CAPTURED) << "stunned";
    ASSERT_EQ(boss->currentAnimation->currentFrame(), 1) << "the stun clip restarts";
    ASSERT_GE(boss->x() - 300, 25) << "knocked away from the hit";
    ASSERT_LE(boss->x() - 300, 100);
    ASSERT_DOUBLE_EQ(boss->y(), 200);
    // A stunned boss has the captured state but keeps the "moving" tag, unlike a grabbed bug,
    // which is tagged "captured".
    ASSERT_EQ(TagsOf(*boss), (Tags{"all", "moving"}));
    env.runFrames(1);
  }
  EXPECT_EQ(level->WorkingPlayerData()->GetCurrentLevelBossKills(), 0U);
  // The twentieth hit takes the last 5. Death and the kill count come at once, while leaving the
  // level waits for the next frame.
  boss->DamageBoss(290, 200, 5);
  EXPECT_TRUE(boss->isDead);
  EXPECT_EQ(boss->bugState, Bug::STATE_BOSSDEAD);
  EXPECT_EQ(level->WorkingPlayerData()->GetCurrentLevelBossKills(), 1U);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_BUG_BOSS_DEATH), 1);
  // Held here: the clip lets go of itself when it has played.
  const auto death =
      std::dynamic_pointer_cast<rt::Clip>(level->getChildAt(level->numChildren() - 1));
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->className(), Bug::BOSS_DEATH_CLASS);

  boss->DamageBoss(290, 200, 5);
  EXPECT_EQ(level->WorkingPlayerData()->GetCurrentLevelBossKills(), 1U) << "dead already";

  env.runFrames(1);
  EXPECT_EQ(boss->parentLevel, nullptr);
  EXPECT_EQ(boss->parent(), nullptr);
  EXPECT_TRUE(TagsOf(*boss).empty());
  env.runFrames(death->totalFrames() + 1);
  EXPECT_EQ(death->parent(), nullptr) << "the death clip plays once and goes";
}

TEST_F(BugTest, AStunnedBossWithHealthLeftFliesOnWhenItsClipHasPlayed) {
  auto boss = Bug::CreateBug(Bug::BUGTYPE_BEE, true);
  level->AddBug(boss);
  boss->setPosition(300, 200);
  // A hit of 0 damage still stuns, so the stun can be watched without any loss of health.
  boss->DamageBoss(300, 200, 0);
  EXPECT_DOUBLE_EQ(boss->x(), 300) << "a hit at its position knocks nothing";
  EXPECT_DOUBLE_EQ(boss->getBossHealthPercent(), 1);
  const auto clip = boss->currentAnimation;
  ASSERT_EQ(clip, boss->animationBuffers.at(Bug::STATE_CAPTURED));
  // Stops short of the clip's end to see the stun hold; the 3 frames further down then make
  // totalFrames() + 1 in all, just past it.
  env.runFrames(clip->totalFrames() - 2);
  EXPECT_EQ(boss->bugState, Bug::STATE_CAPTURED);
  EXPECT_DOUBLE_EQ(boss->x(), 300) << "stunned where the hit left it";
  env.runFrames(3);
  EXPECT_NE(boss->bugState, Bug::STATE_CAPTURED);
}

TEST_F(BugTest, ASlowedBossMovesAtItsSlowSpeedUntilTheSlowingLapses) {
  auto boss = Bug::CreateBug(Bug::BUGTYPE_BEE, true);
  level->AddBug(boss);
  // The timer is started directly, with no stick involved, so the test covers just the boss's
  // answer to it: speed 8 while it runs and 20 afterwards.
  boss->bossSlowTimer->StartAndReset();
  env.runFrames(1);
  EXPECT_DOUBLE_EQ(boss->currentSpeed, 8);
  EXPECT_NEAR(boss->moveVector.length(), 8, 1e-9);
  // With the frame already run this makes two frames fewer than the slowing lasts. The 5 that
  // follow end three frames beyond it, so both sides of the lapse are seen without depending on
  // the exact frame.
  env.runFrames(static_cast<int>(StickyStick::BossSlowMS / env.frameMs()) - 3);
  EXPECT_DOUBLE_EQ(boss->currentSpeed, 8);
  env.runFrames(5);
  EXPECT_DOUBLE_EQ(boss->currentSpeed, 20);
  EXPECT_FALSE(boss->bossSlowTimer->isRunning);
}

}  // namespace
}  // namespace game
