/*
 * Pins down the tuning of the bug species and the way they move, using bugs made over the real
 * assets. Two parameterised suites compare what the factory builds with tables of expected values,
 * one for plain bugs and one for bosses. The remaining tests set a bug's state, target or
 * direction directly and advance it with onTick, one call per frame, to check landing, resting,
 * turning and hit testing. Random choices are handled by switching them off, by replacing the
 * chosen target, or by accepting a range of outcomes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "GameTestSupport.h"
#include "game/Entities/Bugs/Bee.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Bugs/Cockroach.h"
#include "game/Entities/Bugs/DragonFly.h"
#include "game/Entities/Bugs/Firefly.h"
#include "game/Entities/Bugs/Fly.h"
#include "game/Entities/Bugs/GoldenCricket.h"
#include "game/Entities/Bugs/Ladybug.h"
#include "game/GameClasses.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

// Bugs made over the real assets.
class BugSpeciesTest : public gametest::GameTest {
 protected:
  // The classes are registered before the assets are loaded, so that clips can be made as the
  // game's own types. The factory calls in the tests rely on both steps.
  void SetUp() override {
    GameTest::SetUp();
    RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
  }
  // A null child counts as absent, so the same check serves bugs that never had the clip and bugs
  // that have it but don't show it. It looks at the direct parent only.
  static bool HasChild(const Bug& bug, const std::shared_ptr<ClipResource>& child) {
    return child && child->parent() == &bug;
  }
};

// One row of expected values for a plain bug. The speed stands for both maxSpeed and currentSpeed,
// because a plain bug starts at full speed. The five clip names cover eight states, as some states
// share an asset. Rows are filled by position, so a field added or moved here has to be moved in
// the table as well.
struct SpeciesCase {
  const char* type;
  double scale;
  const char* startState;
  bool targeted;
  double manueverability;
  double overAdjustment;
  double speed;
  double maxIdle;
  double idleRotation;
  double changeDirectionChance;
  rt::Rect hitBox;
  double tastiness;
  bool bad;
  bool ignoredByFrog;
  const char* idleClip;
  const char* movingClip;
  const char* capturedClip;
  const char* fallingClip;
  const char* deadClip;
  const char* movingSound;
  const char* idleSound;
};

// Joins the asset fixture with the parameter, so the species tables run over the same set-up as
// the single tests.
class SpeciesTest : public BugSpeciesTest, public ::testing::WithParamInterface<SpeciesCase> {};

TEST_P(SpeciesTest, SetsItsParametersClipsAndSounds) {
  const SpeciesCase& c = GetParam();
  auto bug = Bug::CreateBug(c.type);
  ASSERT_NE(bug, nullptr);
  EXPECT_EQ(bug->bugType, c.type);
  EXPECT_EQ(bug->bugState, c.startState);
  EXPECT_EQ(bug->shouldDoTargetedMove, c.targeted);
  EXPECT_DOUBLE_EQ(bug->manueverability, c.manueverability);
  EXPECT_DOUBLE_EQ(bug->overAdjustment, c.overAdjustment);
  EXPECT_DOUBLE_EQ(bug->maxSpeed, c.speed);
  // Holds for plain bugs but not for bosses: a dragonfly boss starts at 50 with a maxSpeed of 100.
  EXPECT_DOUBLE_EQ(bug->currentSpeed, c.speed);
  EXPECT_DOUBLE_EQ(bug->maxIdle, c.maxIdle);
  EXPECT_DOUBLE_EQ(bug->idleRotation, c.idleRotation);
  EXPECT_DOUBLE_EQ(bug->changeDirectionChance, c.changeDirectionChance);
  EXPECT_EQ(bug->hitRect, c.hitBox);
  EXPECT_DOUBLE_EQ(bug->bugTastiness, c.tastiness);
  EXPECT_EQ(bug->isBadBug, c.bad);
  // The static lookup by type must agree with the flag on the bug, since callers can ask it
  // without making a bug.
  EXPECT_EQ(Bug::GetIsBugTypeBad(c.type), c.bad);
  // The marker clip is a child of bad bugs only. HasChild gives false for the others whether the
  // clip is null or merely not attached.
  EXPECT_EQ(HasChild(*bug, bug->badbug), c.bad);
  EXPECT_EQ(bug->isIgnoredByFrog, c.ignoredByFrog);
  EXPECT_DOUBLE_EQ(bug->targetReachedRange, 10);
  EXPECT_FALSE(bug->isBoss);

  ASSERT_TRUE(bug->idleTimer.has_value());
  // The cast drops any fraction, which is harmless here because the table holds whole
  // milliseconds, such as 1000 for the dragonfly.
  EXPECT_EQ(bug->idleTimer->durationMS, static_cast<uint32_t>(c.maxIdle));
  // A new bug has no rest to sit out even when its duration is 1000 ms, so a species that starts
  // idle can set off in its first frame.
  EXPECT_TRUE(bug->idleTimer->hasLapsed()) << "lapsed at once";

  // Maps the eight states to their assets: incoming looks like moving, a dead boss like a captured
  // bug, and an eaten bug like a dead one. Sharing is by asset name only, as each state keeps a
  // clip of its own.
  const std::array<std::pair<const char*, const char*>, 8> clips = {{
      {Bug::STATE_IDLE, c.idleClip},
      {Bug::STATE_MOVING, c.movingClip},
      {Bug::STATE_INCOMING, c.movingClip},
      {Bug::STATE_CAPTURED, c.capturedClip},
      {Bug::STATE_BOSSDEAD, c.capturedClip},
      {Bug::STATE_FALLING, c.fallingClip},
      {Bug::STATE_DEADONTABLE, c.deadClip},
      {Bug::STATE_EATEN, c.deadClip},
  }};
  for (const auto& [state, asset] : clips) {
    // Stops the test before the lookup below, as at() throws when the state is missing.
    ASSERT_TRUE(bug->animationBuffers.contains(state)) << state;
    const auto& clip = bug->animationBuffers.at(state);
    EXPECT_EQ(clip->className(), asset) << state;
    EXPECT_DOUBLE_EQ(clip->scaleX(), c.scale) << state;
    EXPECT_DOUBLE_EQ(clip->scaleY(), c.scale) << state;
  }
  // The two clips have the same class name, so the check has to compare the pointers. With one
  // shared clip, a change made for one state would show up in the other.
  EXPECT_NE(bug->animationBuffers.at(Bug::STATE_MOVING),
            bug->animationBuffers.at(Bug::STATE_INCOMING))
      << "every state its own clip";
  // Ties the visible clip to the start state of the row: the idle clip for the dragonfly and the
  // golden cricket, the moving clip for the others.
  EXPECT_EQ(bug->currentAnimation, bug->animationBuffers.at(c.startState));
  EXPECT_EQ(bug->getChildAt(0), bug->currentAnimation) << "the state clip is the bottom child";

  const auto& moving = *bug->animationBuffers.at(Bug::STATE_MOVING);
  EXPECT_EQ(moving.soundKey, c.movingSound);
  EXPECT_TRUE(moving.shouldLoopSound);
  const auto& idle = *bug->animationBuffers.at(Bug::STATE_IDLE);
  EXPECT_EQ(idle.soundKey, c.idleSound);
  // A captured bug is expected to be silent, so its clip must not inherit the moving sound.
  EXPECT_EQ(bug->animationBuffers.at(Bug::STATE_CAPTURED)->soundKey, "");
  // The dead clip is cached as a bitmap. The captured, falling and dead clips carry one filter
  // each while the moving clip has none, and the boss test builds on that count.
  EXPECT_TRUE(bug->animationBuffers.at(Bug::STATE_DEADONTABLE)->cacheAsBitmap());
  EXPECT_EQ(bug->animationBuffers.at(Bug::STATE_DEADONTABLE)->filters().size(), 1U);
  EXPECT_EQ(bug->animationBuffers.at(Bug::STATE_CAPTURED)->filters().size(), 1U);
  EXPECT_EQ(bug->animationBuffers.at(Bug::STATE_FALLING)->filters().size(), 1U);
  EXPECT_TRUE(bug->animationBuffers.at(Bug::STATE_MOVING)->filters().empty());
  // Both flags are off, so neither the bug nor its children take pointer events themselves. Hits
  // are tested by position through HitTestStagePoint.
  EXPECT_FALSE(bug->mouseEnabled());
  EXPECT_FALSE(bug->mouseChildren());
}

// The values follow the field order of SpeciesCase. The two species marked bad, cockroach and
// firefly, are also the ones with a negative tastiness. The dragonfly and the golden cricket are
// the targeted ones: they start idle and have their own idle sound, while the rest have an empty
// one.
INSTANTIATE_TEST_SUITE_P(Seven, SpeciesTest,
                         ::testing::Values(SpeciesCase{"fly",
                                                       0.085,
                                                       "moving",
                                                       false,
                                                       7,
                                                       0,
                                                       6,
                                                       0,
                                                       0,
                                                       0.1,
                                                       {-20, -10, 40, 20},
                                                       3,
                                                       false,
                                                       false,
                                                       "Bug_Fly_Moving",
                                                       "Bug_Fly_Moving",
                                                       "Bug_Fly_Captured",
                                                       "Bug_Fly_Falling",
                                                       "Bug_Fly_Dead",
                                                       "flybuzz",
                                                       ""},
                                           SpeciesCase{"bee",
                                                       1,
                                                       "moving",
                                                       false,
                                                       3,
                                                       0,
                                                       8,
                                                       0,
                                                       0,
                                                       0.2,
                                                       {-20, -15, 40, 30},
                                                       2,
                                                       false,
                                                       false,
                                                       "Bug_Bee_Moving",
                                                       "Bug_Bee_Moving",
                                                       "Bug_Bee_Captured",
                                                       "Bug_Bee_Falling",
                                                       "Bug_Bee_Dead",
                                                       "beebuzz",
                                                       ""},
                                           SpeciesCase{"ladybug",
                                                       1,
                                                       "moving",
                                                       false,
                                                       6,
                                                       0,
                                                       6,
                                                       0,
                                                       0,
                                                       0.05,
                                                       {-20, -30, 40, 60},
                                                       1,
                                                       false,
                                                       false,
                                                       "Bug_Ladybug_Moving",
                                                       "Bug_Ladybug_Moving",
                                                       "Bug_Ladybug_Captured",
                                                       "Bug_Ladybug_Falling",
                                                       "Bug_Ladybug_Dead",
                                                       "ladybugbuzz",
                                                       ""},
                                           SpeciesCase{"dragonfly",
                                                       1,
                                                       "idle",
                                                       true,
                                                       360,
                                                       0,
                                                       100,
                                                       1000,
                                                       5,
                                                       0.01,
                                                       {-30, -10, 60, 20},
                                                       4,
                                                       false,
                                                       false,
                                                       "Bug_Dragonfly_Moving",
                                                       "Bug_Dragonfly_Moving",
                                                       "Bug_Dragonfly_Captured",
                                                       "Bug_Dragonfly_Falling",
                                                       "Bug_Dragonfly_Dead",
                                                       "dragonflymove",
                                                       "dragonflybuzz"},
                                           SpeciesCase{"goldencricket",
                                                       0.5,
                                                       "idle",
                                                       true,
                                                       360,
                                                       0,
                                                       150,
                                                       500,
                                                       0,
                                                       0.01,
                                                       {-17.5, -10, 35, 20},
                                                       20,
                                                       false,
                                                       true,
                                                       "Cricket_Idle",
                                                       "Cricket_Moving",
                                                       "Cricket_Captured",
                                                       "Cricket_Falling",
                                                       "Cricket_Dead",
                                                       "goldencricketmove",
                                                       "goldencricketbuzz"},
                                           SpeciesCase{"cockroach",
                                                       1,
                                                       "moving",
                                                       false,
                                                       5,
                                                       3,
                                                       5,
                                                       0,
                                                       0,
                                                       0.1,
                                                       {-30, -40, 60, 80},
                                                       -15,
                                                       true,
                                                       false,
                                                       "Cockroach_Moving",
                                                       "Cockroach_Moving",
                                                       "Cockroach_Captured",
                                                       "Cockroach_Falling",
                                                       "Cockroach_Dead",
                                                       "cockroachbuzz",
                                                       ""},
                                           SpeciesCase{"firefly",
                                                       1,
                                                       "moving",
                                                       false,
                                                       5,
                                                       0,
                                                       4,
                                                       0,
                                                       0,
                                                       0.1,
                                                       {-25, -30, 50, 60},
                                                       -5,
                                                       true,
                                                       false,
                                                       "Firefly_Moving",
                                                       "Firefly_Moving",
                                                       "Firefly_Captured",
                                                       "Firefly_Falling",
                                                       "Firefly_Dead",
                                                       "fireflybuzz",
                                                       ""}),
                         [](const ::testing::TestParamInfo<SpeciesCase>& param) {
                           // The type becomes part of the test name. GoogleTest accepts only
                           // letters, digits and underscores there and wants the names to be
                           // unique, so a new type with a space or hyphen would need converting.
                           return std::string(param.param.type);
                         });

// What changes when a species is made as a boss. The scale is read from the species' own constant,
// so the expected clip scale follows it, while the speeds and the idle time are written out
// because they don't follow one common factor.
struct BossCase {
  const char* type;
  double speciesScale;
  double slowSpeed;
  double maxSpeed;
  double currentSpeed;
  double manueverability;
  double maxIdle;
};

class BossSpeciesTest : public BugSpeciesTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossSpeciesTest, IsBiggerFasterAndShowsNoMarker) {
  const BossCase& c = GetParam();
  // A plain bug of the same type is made as the yardstick: the boss's hit box and start state are
  // compared with it and not with a second copy of the numbers.
  auto plain = Bug::CreateBug(c.type);
  auto boss = Bug::CreateBug(c.type, true, 300);
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->isBoss);
  EXPECT_DOUBLE_EQ(boss->bossHealthTotal, 300);
  // The third argument of the factory is the total health, and a new boss starts with all of it.
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, 300);
  EXPECT_DOUBLE_EQ(boss->bossSlowSpeed, c.slowSpeed);
  EXPECT_DOUBLE_EQ(boss->maxSpeed, c.maxSpeed);
  EXPECT_DOUBLE_EQ(boss->currentSpeed, c.currentSpeed);
  EXPECT_DOUBLE_EQ(boss->manueverability, c.manueverability);
  EXPECT_DOUBLE_EQ(boss->maxIdle, c.maxIdle);
  EXPECT_EQ(boss->idleTimer->durationMS, static_cast<uint32_t>(c.maxIdle));
  ASSERT_TRUE(boss->bossSlowTimer.has_value());
  // The slowing timer is ready with its 5000 ms but isn't running, so a new boss moves at its
  // normal speed.
  EXPECT_EQ(boss->bossSlowTimer->durationMS, 5000U);
  EXPECT_FALSE(boss->bossSlowTimer->isRunning);
  // Checked before the loot is dereferenced below. One coin is the loot a boss carries unless
  // something else is set.
  ASSERT_TRUE(boss->bossLoot.has_value());
  EXPECT_EQ(boss->bossLoot->lootType, "coin");
  EXPECT_EQ(boss->bossLoot->lootQty, 1U);

  for (const auto& [state, clip] : boss->animationBuffers) {
    // Bosses are drawn at 2.25 times the species scale, so a fly goes from 0.085 to 0.19125. The
    // tiny tolerance allows for the product being rounded differently inside the bug.
    EXPECT_NEAR(clip->scaleX(), c.speciesScale * 2.25, 1e-12) << state;
  }
  const rt::Rect& box = plain->hitRect;
  // The box grows by the same 2.25 as the clips, so hits match what is drawn. An exact comparison
  // works because 2.25 and the box values are exact in binary: for the golden cricket, -17.5
  // becomes -39.375 and a width of 35 becomes 78.75.
  EXPECT_EQ(boss->hitRect,
            (rt::Rect{box.x * 2.25, box.y * 2.25, box.width * 2.25, box.height * 2.25}));
  // A boss shows no marker even when its species is bad, although isBadBug below is still true for
  // it.
  EXPECT_FALSE(HasChild(*boss, boss->badbug));
  EXPECT_EQ(boss->isBadBug, Bug::GetIsBugTypeBad(c.type));
  EXPECT_EQ(boss->bugState, plain->bugState);
  EXPECT_EQ(boss->currentAnimation, boss->animationBuffers.at(boss->bugState));
  // A plain captured clip has one filter, and the boss adds a second instead of replacing the
  // first.
  EXPECT_EQ(boss->animationBuffers.at(Bug::STATE_CAPTURED)->filters().size(), 2U)
      << "filtered again";
}

// The rows show why the values are spelled out: a fly doubles its manueverability from 7 to 14 and
// its speed from 6 to 12, a bee goes from 8 to 20, and a dragonfly keeps its maxSpeed of 100 but
// starts at 50 and halves its idle time to 500.
INSTANTIATE_TEST_SUITE_P(
    Seven, BossSpeciesTest,
    ::testing::Values(BossCase{"fly", Fly::Scale, 6, 12, 12, 14, 0},
                      BossCase{"bee", Bee::Scale, 8, 20, 20, 6, 0},
                      BossCase{"ladybug", Ladybug::Scale, 6, 12, 12, 12, 0},
                      BossCase{"dragonfly", DragonFly::Scale, 25, 100, 50, 360, 500},
                      BossCase{"goldencricket", GoldenCricket::Scale, 25, 150, 200, 360, 150},
                      BossCase{"cockroach", Cockroach::Scale, 6, 20, 20, 8, 0},
                      BossCase{"firefly", Firefly::Scale, 6, 18, 18, 10, 0}),
    [](const ::testing::TestParamInfo<BossCase>& param) { return std::string(param.param.type); });

TEST_F(BugSpeciesTest, TheFactoryMakesNothingForAnyOtherType) {
  EXPECT_EQ(Bug::CreateBug("moth"), nullptr);
  EXPECT_EQ(Bug::CreateBug(""), nullptr);
  // Type names are case-sensitive, and asking for a boss doesn't get round the check of the type.
  EXPECT_EQ(Bug::CreateBug("Fly", true), nullptr);
  // An unknown type counts as not bad, so a false result doesn't prove that the type exists.
  EXPECT_FALSE(Bug::GetIsBugTypeBad("moth"));
}

TEST_F(BugSpeciesTest, ACockroachBossHasAHitBoxOf135By180) {
  // The plain box is 60 by 80, and 60 * 2.25 = 135 while 80 * 2.25 = 180. The health argument is
  // left out here because the size doesn't depend on it.
  auto boss = Bug::CreateBug(Bug::BUGTYPE_COCKROACH, true);
  EXPECT_DOUBLE_EQ(boss->hitRect.width, 135);
  EXPECT_DOUBLE_EQ(boss->hitRect.height, 180);
}

TEST_F(BugSpeciesTest, ATargetedBugCloseToItsTargetLandsOnItAndRestsInTheSameFrame) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_DRAGONFLY);
  bug->setPosition(300, 200);
  bug->SetState(Bug::STATE_MOVING);
  // The target is 5 away, inside the targetReachedRange of 10 and far less than the dragonfly's
  // speed of 100. The bug must therefore be placed on the point and not fly past it.
  bug->targetPoint = rt::Point{305, 200};
  bug->onTick();
  EXPECT_NEAR(bug->x(), 305, 1e-9);
  EXPECT_NEAR(bug->y(), 200, 1e-9);
  // Landing clears the target, which is also how the cricket test below notices that the bug has
  // arrived.
  EXPECT_FALSE(bug->targetPoint.has_value());
  EXPECT_EQ(bug->bugState, Bug::STATE_IDLE);
  EXPECT_TRUE(bug->idleTimer->isRunning);
  // The timer was restarted during this tick and hasn't counted yet, so the rest begins with its
  // full duration.
  EXPECT_EQ(bug->idleTimer->counterMS, 0U);
}

TEST_F(BugSpeciesTest, ANewDragonflyPicksATargetAndMovesInItsFirstFrame) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_DRAGONFLY);
  bug->setPosition(300, 200);
  // The idle timer of a new bug has already lapsed, so this single tick has to leave the idle
  // state, choose a target and make the first move.
  bug->onTick();
  EXPECT_EQ(bug->bugState, Bug::STATE_MOVING);
  // The target is random, so the direction isn't known. A change in either coordinate is enough,
  // as a straight move may leave the other one as it was.
  EXPECT_TRUE(bug->x() != 300 || bug->y() != 200);
  // The target is an optional that is emptied on arrival, so it is checked before it is read.
  // While it is set, it has to lie inside the area where living bugs stay.
  if (bug->targetPoint) {
    EXPECT_TRUE(LevelPlayScreen::BugAliveBoundBox.contains(*bug->targetPoint));
  }
}

TEST_F(BugSpeciesTest, AGoldenCricketHopsToAllSixWindowEdgesFacingAwayFromEach) {
  auto cricket = std::make_shared<GoldenCricket>();
  std::array<int, 6> seen{};
  // Gives an expected 200 draws per edge, enough to notice an edge that is never chosen or chosen
  // too often.
  const int draws = 1200;
  for (int i = 0; i < draws; ++i) {
    cricket->chooseNewTargetPoint();
    ASSERT_TRUE(cricket->targetPoint.has_value());
    const rt::Point p = *cricket->targetPoint;
    // Stays -1 when no edge fits, which fails the assertion below and prints the point.
    int index = -1;
    for (std::size_t e = 0; e < GoldenCricket::kEdges.size(); ++e) {
      const auto& edge = GoldenCricket::kEdges[e];
      // A vertical edge has a constant x and runs along y, a horizontal one the other way round.
      // The names let one test serve both kinds.
      const double fixed = edge.isVertical ? p.x : p.y;
      const double along = edge.isVertical ? p.y : p.x;
      // The constant coordinate is compared exactly, because it should be the table's number
      // unchanged. The position along the edge is half-open: from is allowed and from + span is
      // not. The rotation has to match as well, so a point on the right edge with the wrong facing
      // is rejected.
      if (fixed == edge.fixed && along >= edge.from && along < edge.from + edge.span &&
          cricket->moveStopRotation == edge.stopRotation) {
        index = static_cast<int>(e);
      }
    }
    ASSERT_GE(index, 0) << p.x << "," << p.y;
    ++seen[static_cast<std::size_t>(index)];
  }
  for (int count : seen) {
    // With 1200 draws the limits are 140 and 260, both excluded. For six equally likely edges the
    // standard deviation is about 13, so 60 is more than four of them and a chance failure is very
    // unlikely. A smaller margin or fewer draws would make the test unsteady.
    EXPECT_GT(count, draws / 6 - 60);
    EXPECT_LT(count, draws / 6 + 60);
  }
}

// A point on a window edge together with the rotation the cricket should hold once it has landed
// there.
struct CricketRestCase {
  rt::Point target;
  double stopRotation;
};

class CricketRestTest : public BugSpeciesTest,
                        public ::testing::WithParamInterface<CricketRestCase> {};

// Sets the target and the stop rotation by hand, in place of chooseNewTargetPoint, so that each
// edge is tested and not just the one chance would pick.
TEST_P(CricketRestTest, ReachesTheEdgeAndRestsWithItsRotation) {
  auto cricket = std::make_shared<GoldenCricket>();
  cricket->setPosition(300, 200);
  cricket->SetState(Bug::STATE_MOVING);
  cricket->targetPoint = GetParam().target;
  cricket->moveStopRotation = GetParam().stopRotation;
  // Ends as soon as the target is cleared on arrival. The limit of 20 frames keeps a bug that
  // never arrives from hanging the test. It is generous: the farthest target, (560, 100), is about
  // 279 from the start, less than two lengths of the cricket's speed of 150.
  for (int frame = 0; frame < 20 && cricket->targetPoint; ++frame) cricket->onTick();
  EXPECT_FALSE(cricket->targetPoint.has_value()) << "reached";
  EXPECT_EQ(cricket->bugState, Bug::STATE_IDLE);
  // The display keeps rotations within a half turn either way: compared as directions.
  EXPECT_NEAR(std::remainder(cricket->rotation() - GetParam().stopRotation, 360), 0, 1e-9);
  // One more frame at rest must not turn the bug. The golden cricket has an idleRotation of 0,
  // unlike the dragonfly with its 5.
  cricket->onTick();
  // The remainder makes equal directions compare as equal: a stop rotation of 270 may be held as
  // -90, the difference is then -360, and its remainder by 360 is 0.
  EXPECT_NEAR(std::remainder(cricket->rotation() - GetParam().stopRotation, 360), 0, 1e-9)
      << "while it rests";
}

// Covers both side edges and, at two places each, the top and bottom ones. The 270 row is the one
// that needs the comparison as directions, since it lies beyond a half turn.
INSTANTIATE_TEST_SUITE_P(
    Edges, CricketRestTest,
    ::testing::Values(CricketRestCase{{77, 100}, 90}, CricketRestCase{{150, 27}, 180},
                      CricketRestCase{{150, 230}, 0}, CricketRestCase{{560, 100}, 270},
                      CricketRestCase{{500, 27}, 180}, CricketRestCase{{500, 230}, 0}));

TEST_F(BugSpeciesTest, TheHitAreaTurnsWithTheBug) {
  auto fly = Bug::CreateBug(Bug::BUGTYPE_FLY);
  // The points below are in stage coordinates, so the bug has to be on the stage for its position
  // and rotation to relate to them.
  env.stage->addChild(fly);
  fly->setPosition(300, 200);
  // The fly's box is 40 wide and 20 high around its centre, so at (300, 200) it spans 280 to 320
  // across and 190 to 210 down. (315, 200) is inside and (300, 215) is 5 too low. The small scale
  // of 0.085 belongs to the clips and doesn't shrink the box.
  EXPECT_TRUE(fly->HitTestStagePoint(315, 200));
  EXPECT_FALSE(fly->HitTestStagePoint(300, 215));
  // A quarter turn swaps the two extents: 290 to 310 across and 180 to 220 down. Both answers have
  // to flip, which a box that ignored the rotation would fail.
  fly->setRotation(90);
  EXPECT_FALSE(fly->HitTestStagePoint(315, 200));
  EXPECT_TRUE(fly->HitTestStagePoint(300, 215));
  EXPECT_EQ(fly->hitArea()->name(), "hitbox");
  // The hit area is hidden but still counts for hits, so hit testing must not depend on its
  // visibility.
  EXPECT_FALSE(fly->hitArea()->visible());
}

TEST_F(BugSpeciesTest, ACirclingBugTurnsByItsManueverabilityAtConstantSpeed) {
  auto bee = Bug::CreateBug(Bug::BUGTYPE_BEE);
  bee->setPosition(300, 200);
  // Rules out the random change of direction, so the turn in each frame is known exactly.
  bee->changeDirectionChance = 0;
  bee->isTurningLeft = false;
  // Only the direction of this vector matters: its length of 1 is brought to the bee's speed of 8
  // by the first tick.
  bee->moveVector = Vector(1, 0);
  bee->onTick();
  EXPECT_NEAR(bee->moveVector.length(), 8, 1e-9);
  // One right turn adds the bee's manueverability of 3 degrees to the starting angle of 0, and the
  // bug itself is rotated to face the way it moves.
  EXPECT_NEAR(bee->moveVector.Angle(), 3, 1e-9);
  EXPECT_NEAR(bee->rotation(), 3, 1e-9);
  bee->isTurningLeft = true;
  bee->onTick();
  // Two left turns take the angle from 3 to 0 and on to -3, which Angle() reports as 357, so
  // angles below zero wrap round to the top of the circle.
  bee->onTick();
  EXPECT_NEAR(bee->moveVector.Angle(), 357, 1e-9);
}

}  // namespace
}  // namespace game
