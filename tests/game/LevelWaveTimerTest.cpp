/*
 * Checks how the table's wave timer turns a day's waves into tiles, bugs, sounds and a sliding
 * strip, and how the boss bar shows a boss's health. The base fixture supplies a level with no
 * day, so no wave runs until Load hands the timer a list; that call also starts the first wave at
 * once. The tests then step frames until the wave index moves on and look at the bug tags, the
 * sounds and the strip's place. Taking the played sounds empties their list, so the moment of each
 * take decides what the next one returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/BossBar.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/Utils/SoundManager.h"

namespace game {
namespace {

using Entries = std::vector<LevelBugEntry>;

LevelBugEntry Entry(const char* type, uint32_t qty, bool isBoss = false) {
  LevelBugEntry entry;
  entry.bugType = type;
  entry.bugQty = qty;
  entry.isBoss = isBoss;
  return entry;
}

class LevelWaveTimerTest : public gametest::LevelOnStageTest {
 protected:
  void SetUp() override {
    LevelOnStageTest::SetUp();
    timer = level->WaveTimer();
    ASSERT_NE(timer, nullptr) << "the table's art places a wave timer";
    bar = std::dynamic_pointer_cast<BossBar>(level->findDescendantByName("bossbar"));
    ASSERT_NE(bar, nullptr) << "and a boss bar";
  }
  // Loads the day's waves into the level's timer, as the level's set-up does.
  void Load(const std::vector<std::pair<Entries, double>>& waves) {
    auto day = std::make_shared<LevelData>();
    for (const auto& [entries, ms] : waves) day->addBugWave(entries, ms);
    // Drops sounds left from earlier, so that the next take returns only what loading the day
    // plays.
    SoundManager::TakeSinglesPlayed();
    timer->LoadLevelData(day, level.get());
  }
  // The class of a wave's tile background.
  [[nodiscard]] std::string TileClass(std::size_t wave) const {
    return ClassOf(timer->tiles.at(wave)->getChildAt(0));
  }
  static std::string ClassOf(const std::shared_ptr<rt::DisplayObject>& object) {
    auto* clip = object ? object->asClip() : nullptr;
    return clip != nullptr ? clip->className() : "<not a clip>";
  }
  [[nodiscard]] std::size_t BugsTagged(const char* tag) const {
    return level->allBugs.GetDictForTag(tag).size();
  }
  // Runs frames until the running wave changes; at most `limit` frames.
  int FramesUntilNextWave(int limit) {
    // Steps one frame at a time, so the count is exact and no further frame of the new wave runs
    // before the caller looks. The end of the last wave counts too, as the index then equals the
    // number of waves; -1 means the limit was reached and fails the callers' check for more than
    // 0.
    const int32_t start = timer->currentWaveIndex;
    for (int frame = 1; frame <= limit; ++frame) {
      env.runFrames(1);
      if (timer->currentWaveIndex != start) return frame;
    }
    return -1;
  }

  std::shared_ptr<LevelWaveTimer> timer;
  std::shared_ptr<BossBar> bar;
};

struct TileCase {
  Entries entries;
  const char* tile;
};

class WaveTileTest : public LevelWaveTimerTest, public ::testing::WithParamInterface<TileCase> {};

// The share is the bad bugs' quantity over the wave's whole quantity: 3 ladybugs and 2 cockroaches
// give 2 / 5 = 0.4 and yellow, 1 fly and 4 cockroaches give 0.8 and red. Cockroaches and fireflies
// count as bad here. A total of 0 has no share and ends in blue, and a boss makes the tile purple
// even among 5 cockroaches.
TEST_P(WaveTileTest, TileColourFollowsTheShareOfBadBugs) {
  Load({{GetParam().entries, 10000}});
  EXPECT_EQ(TileClass(0), GetParam().tile);
}

INSTANTIATE_TEST_SUITE_P(
    Balances, WaveTileTest,
    ::testing::Values(TileCase{{Entry("ladybug", 3), Entry("cockroach", 2)}, "Tile_Yellow"},  // 0.4
                      TileCase{{Entry("ladybug", 2), Entry("firefly", 2)}, "Tile_Yellow"},    // 0.5
                      TileCase{{Entry("fly", 1), Entry("cockroach", 4)}, "Tile_Red"},         // 0.8
                      TileCase{{Entry("fly", 2), Entry("cockroach", 3)}, "Tile_Orange"},      // 0.6
                      TileCase{{Entry("fly", 4), Entry("firefly", 1)}, "Tile_Green"},         // 0.2
                      TileCase{{Entry("fly", 5)}, "Tile_Blue"},                               // 0
                      TileCase{{}, "Tile_Blue"},                                        // no ratio
                      TileCase{{Entry("cockroach", 0), Entry("fly", 0)}, "Tile_Blue"},  // 0 / 0
                      TileCase{{Entry("cockroach", 5), Entry("fly", 1, true)}, "Tile_Purple"}
                      // a boss
                      ),
    [](const ::testing::TestParamInfo<TileCase>& param) {
      return std::string(param.param.tile) + "_" + std::to_string(param.index);
    });

TEST_F(LevelWaveTimerTest, StripHasATileAndIconsPerWaveAndTheTailAboveThem) {
  Load({{{Entry("bee", 2), Entry("fly", 1), Entry("nosuchbug", 3)}, 5000},
        {{Entry("ladybug", 1)}, 5000}});
  ASSERT_EQ(timer->tiles.size(), 2u);
  // Three entries spread over a band 20 beyond each end of the tile; the unknown kind has no
  // icon and takes no place.
  const auto& first = *timer->tiles[0];
  // The 160 is the 120 of the tile plus 20 at both ends, split by the three entries plus one: a
  // step of 40, less the 20 offset, puts the icons at 20 and 60. Quantities play no part, as two
  // bees have one icon.
  ASSERT_EQ(first.numChildren(), 3u) << "the background and two icons";
  EXPECT_EQ(ClassOf(first.getChildAt(1)), "Bee_Token");
  EXPECT_DOUBLE_EQ(first.getChildAt(1)->x(), LevelWaveTimer::WAVE_TILE_CENTERLINE);
  EXPECT_DOUBLE_EQ(first.getChildAt(1)->y(), 160.0 / 4 - 20);
  EXPECT_EQ(ClassOf(first.getChildAt(2)), "Fly_Token");
  EXPECT_DOUBLE_EQ(first.getChildAt(2)->y(), 2 * 160.0 / 4 - 20);
  EXPECT_DOUBLE_EQ(timer->tiles[0]->y(), -120);
  EXPECT_DOUBLE_EQ(timer->tiles[1]->y(), -240);

  auto* strip = timer->tilestrip->getChildAt(0)->asContainer();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->cacheAsBitmap());
  auto tail = strip->getChildAt(strip->numChildren() - 1);
  EXPECT_EQ(ClassOf(tail), "Tile_Tail");
  // Two tiles of 120 and a further 400 put the tail at -640. Later waves lie higher, so sliding
  // the strip down brings them in.
  EXPECT_DOUBLE_EQ(tail->y(), -(2 * 120.0 + 400));
}

TEST_F(LevelWaveTimerTest, EveryBugOfAWaveArrivesAtItsStartAndTheStripSlidesOneTile) {
  Load({{{Entry("ladybug", 3), Entry("bee", 0)}, 2000}, {{Entry("fly", 2)}, 2000}});
  EXPECT_EQ(timer->currentWaveIndex, 0);
  EXPECT_EQ(BugsTagged("moving"), 4u) << "a quantity of 0 still brings one bug";
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{"levelstart"});
  EXPECT_DOUBLE_EQ(timer->tilestrip->y(), 363);

  env.runFrames(static_cast<int>(1000 / env.frameMs()));
  // At 24 frames a second a frame moves the strip by 2.5 (120 over 48 frames), so the margin of 4
  // allows for one frame of rounding.
  EXPECT_NEAR(timer->tilestrip->y(), 363 + 60, 4) << "half the wave gone, half a tile down";

  const int frames = FramesUntilNextWave(100);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(timer->currentWaveIndex, 1);
  EXPECT_EQ(BugsTagged("flee"), 4u) << "the first wave's bugs leave";
  // Just the two flies: a bug that flees has left the moving tag.
  EXPECT_EQ(BugsTagged("moving"), 2u);
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{"newbugwave"});
  EXPECT_DOUBLE_EQ(timer->tilestrip->y(), 363 + 120);
  EXPECT_FALSE(timer->IsLevelTimeOver());

  ASSERT_GT(FramesUntilNextWave(100), 0);
  EXPECT_EQ(timer->currentWaveIndex, 2) << "the index equals the number of waves";
  EXPECT_TRUE(timer->IsLevelTimeOver());
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{"levelend"});
}

TEST_F(LevelWaveTimerTest, HeldFallingAndDeadBugsStayWhenAWaveEnds) {
  Load({{{Entry("ladybug", 4)}, 1000}, {{}, 1000}});
  // Collected before any bug is touched, because the calls below change the bugs' tags. The second
  // wave is empty, so a bug found fleeing can only be from the first.
  std::vector<std::shared_ptr<Bug>> bugs;
  for (const auto& object : level->allBugs.GetDictForTag("moving").snapshot()) {
    bugs.push_back(std::dynamic_pointer_cast<Bug>(object));
  }
  ASSERT_EQ(bugs.size(), 4u);
  level->GrabBug(*bugs[0]);
  level->ThrowBug(*bugs[1]);
  bugs[1]->setY(-1000);  // high above, still falling when the wave ends
  level->KillBug(*bugs[2]);
  ASSERT_GT(FramesUntilNextWave(100), 0);
  EXPECT_EQ(BugsTagged("flee"), 1u);
  EXPECT_TRUE(level->allBugs.Has(bugs[0].get(), "captured"));
  EXPECT_TRUE(level->allBugs.Has(bugs[1].get(), "falling"));
  EXPECT_TRUE(level->allBugs.Has(bugs[2].get(), "deadontable"));
  EXPECT_TRUE(level->allBugs.Has(bugs[3].get(), "flee"));
}

TEST_F(LevelWaveTimerTest, BossWaveIsPurpleLastsFifteenSecondsAndShowsTheBar) {
  Load({{{Entry("fly", 1)}, 1000}, {{Entry("bee", 1, true)}, 10000}, {{}, 1000}});
  EXPECT_FALSE(bar->visible()) << "no boss in the first wave";
  EXPECT_EQ(TileClass(1), "Tile_Purple");
  SoundManager::TakeSinglesPlayed();
  ASSERT_GT(FramesUntilNextWave(100), 0);
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{"newbosswave"});
  EXPECT_EQ(timer->waveTimer.durationMS, 15000u) << "whatever the day says";
  EXPECT_TRUE(bar->visible());
  EXPECT_EQ(bar->currentFrame(), 1);

  std::shared_ptr<Bug> boss;
  for (const auto& object : level->allBugs.GetDictForTag("moving").snapshot()) {
    auto bug = std::dynamic_pointer_cast<Bug>(object);
    if (bug->isBoss) boss = bug;
  }
  ASSERT_NE(boss, nullptr);
  EXPECT_DOUBLE_EQ(boss->bossHealthTotal, 90) << "a bee boss's own health";
  boss->DamageBoss(boss->x() + 10, boss->y(), 45);
  EXPECT_EQ(bar->currentFrame(), 50) << "the bar follows the boss's health";

  // Not killed in its 15 seconds, the boss flies off with the wave and counts for nothing.
  const int frames = FramesUntilNextWave(static_cast<int>(16000 / env.frameMs()));
  EXPECT_NEAR(frames * env.frameMs(), 15000, 2 * env.frameMs());
  // The boss may still be on its way out or already off the table; the test's own pointer keeps it
  // alive for either check.
  EXPECT_TRUE(level->allBugs.Has(boss.get(), "flee") || boss->parent() == nullptr);
  EXPECT_FALSE(bar->visible());
  EXPECT_EQ(level->WorkingPlayerData()->GetCurrentLevelBossKills(), 0u);
}

TEST_F(LevelWaveTimerTest, FirstWaveSoundsTheStartEvenWhenItHoldsABoss) {
  Load({{{Entry("cockroach", 1, true)}, 1000}});
  // The start sound takes the place of the boss sound that a later boss wave plays.
  EXPECT_EQ(SoundManager::TakeSinglesPlayed(), std::vector<std::string>{"levelstart"});
  EXPECT_TRUE(bar->visible());
}

TEST_F(LevelWaveTimerTest, PausingMidWaveLeavesTheRestOfTheWaveToRun) {
  Load({{{Entry("fly", 1)}, 10000}, {{}, 1000}});
  env.runFrames(static_cast<int>(4000 / env.frameMs()));
  level->PauseEngine();
  env.runFrames(static_cast<int>(60000 / env.frameMs()));
  EXPECT_EQ(timer->currentWaveIndex, 0) << "a minute's pause runs nothing";
  level->UnPauseEngine();
  const int frames = FramesUntilNextWave(static_cast<int>(12000 / env.frameMs()));
  // 4 of the 10 seconds are gone before the pause, so 6 must remain. A timer that counted the
  // paused minute would end the wave at once after resuming, and one that began the wave again
  // would take 10.
  EXPECT_NEAR(frames * env.frameMs(), 6000, 3 * env.frameMs());
}

struct BarCase {
  double fraction;
  int frame;
  bool visible;
};

class BossBarTest : public LevelWaveTimerTest, public ::testing::WithParamInterface<BarCase> {};

// The expected frames match (1 - fraction) * 100, cut to a whole number and held between 1 and
// 100: 0.25 gives 75, 0.001 gives 99.9 and so 99, 1.5 gives -50 and so 1. The bar is hidden at 0
// or below and for NaN, which is not greater than 0. It must not play, since its frame stands for
// the health.
TEST_P(BossBarTest, ShowsTheShareOfHealthLeft) {
  bar->SetLifePercent(GetParam().fraction);
  EXPECT_EQ(bar->currentFrame(), GetParam().frame);
  EXPECT_EQ(bar->visible(), GetParam().visible);
  EXPECT_FALSE(bar->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Fractions, BossBarTest,
                         ::testing::Values(BarCase{1, 1, true}, BarCase{0.999, 1, true},
                                           BarCase{0.5, 50, true}, BarCase{0.25, 75, true},
                                           BarCase{0.001, 99, true}, BarCase{0, 100, false},
                                           BarCase{-0.5, 100, false}, BarCase{1.5, 1, true},
                                           BarCase{std::nan(""), 1, false}),
                         [](const ::testing::TestParamInfo<BarCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace game
