/*
 * Checks what chopsticks of each kind do to bugs, bosses, fuel, hands and sounds, using a fake
 * host in place of a level. The host records the calls a stick makes on it in order, and also
 * keeps the bugs' tags, the effects shown and the player data, so a test can check both the
 * request and its result. A stroke is played by hand: doClick for the press, doDownTick for each
 * held frame, doRelease for letting go. Fuel is paid during the stroke, but a spent stick is
 * replaced or dropped in onFuelCheck, which has to be called separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StickTestSupport.h"
#include "game/Entities/Chopsticks/BoomStick.h"
#include "game/Entities/Chopsticks/DimmakStick.h"
#include "game/Entities/Chopsticks/NormalStick.h"
#include "game/Entities/Chopsticks/ShockStick.h"
#include "game/Entities/Chopsticks/StickyStick.h"

namespace game {
namespace {

using sticktest::FakeStickHost;
using Call = FakeStickHost::Call;

// Tip gives the point from which shock, sticky and dim mak sticks measure their reach: a stroke at
// (200, 200) has its tips at (208.2, 173.5). The normal stick and the boom stick work from the
// pointer itself, so their tests place bugs without it.
class ChopStickTest : public sticktest::StickTest {
 protected:
  // The tip point of a stroke at (x, y).
  static rt::Point Tip(double x, double y) { return {x + 8.2, y - 26.5}; }
};

// ---- Making ----------------------------------------------------------------------------------

TEST_F(ChopStickTest, EachKindHasItsClassHandsHumsAndRadius) {
  // One row per kind. The low hum belongs to the idle hand and the high hum to the capture hand;
  // cached is expected of all three clips alike.
  struct Case {
    const char* kind;
    const char* idle;
    const char* capture;
    const char* strike;
    std::string lowHum;
    std::string highHum;
    bool cached;
  };
  const std::vector<Case> cases = {
      {ChopStick::STICKTYPE_NORMAL, "Hand_Normal_Idle", "Hand_Normal_Capture", "Hand_Normal_Strike",
       "", "", false},
      {ChopStick::STICKTYPE_SHOCKSTICK, "Hand_Shock_Idle", "Hand_Shock_Capture",
       "Hand_Shock_Strike", Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_LOW,
       Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH, true},
      {ChopStick::STICKTYPE_BOOMSTICK, "Hand_Boom_Idle", "Hand_Boom_Capture", "Hand_Boom_Strike",
       Vandrelle::SOUND_STICK_BOOMSTICK_HUM_LOW, Vandrelle::SOUND_STICK_BOOMSTICK_HUM_HIGH, true},
      {ChopStick::STICKTYPE_STICKYSTICK, "Hand_Sticky_Idle", "Hand_Sticky_Capture",
       "Hand_Sticky_Strike", Vandrelle::SOUND_STICK_STICKYSTICK_HUM_LOW,
       Vandrelle::SOUND_STICK_STICKYSTICK_HUM_HIGH, true},
      {ChopStick::STICKTYPE_DIMMAKSTICK, "Hand_Dimmak_Idle", "Hand_Dimmak_Capture",
       "Hand_Dimmak_Strike", Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_LOW,
       Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_HIGH, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto stick = Stick(c.kind);
    ASSERT_NE(stick, nullptr);
    const auto idle = stick->AnimationFor(ChopStick::STICKSTATE_IDLE);
    const auto capture = stick->AnimationFor(ChopStick::STICKSTATE_CAPTURE);
    const auto strike = stick->AnimationFor(ChopStick::STICKSTATE_BREAK);
    // Stops here if a clip is missing, since the checks below dereference all three.
    ASSERT_TRUE(idle && capture && strike);
    EXPECT_EQ(idle->className(), c.idle);
    EXPECT_EQ(capture->className(), c.capture);
    EXPECT_EQ(strike->className(), c.strike);
    EXPECT_EQ(idle->soundKey, c.lowHum);
    EXPECT_EQ(capture->soundKey, c.highHum);
    // The idle clip loops its sound exactly when the row names a low hum.
    EXPECT_EQ(idle->shouldLoopSound, !c.lowHum.empty());
    // The strike sound is the same for every kind and is never looped.
    EXPECT_EQ(strike->soundKey, Vandrelle::SOUND_TABLE_STRIKE);
    EXPECT_FALSE(strike->shouldLoopSound);
    for (const auto& clip : {idle, capture, strike}) EXPECT_EQ(clip->cacheAsBitmap(), c.cached);
    // The idle hand shows from the start, alone.
    EXPECT_EQ(stick->CurrentAnimation(), idle);
    ASSERT_EQ(stick->numChildren(), 1u);
    EXPECT_EQ(stick->getChildAt(0), idle);
  }
  // The casts prove that each kind string yields its own subclass. The typed pointers are also
  // needed to read the radii, which are checked on the subclass.
  EXPECT_NE(std::dynamic_pointer_cast<NormalStick>(Stick(ChopStick::STICKTYPE_NORMAL)), nullptr);
  const auto shock = std::dynamic_pointer_cast<ShockStick>(Stick(ChopStick::STICKTYPE_SHOCKSTICK));
  const auto boom = std::dynamic_pointer_cast<BoomStick>(Stick(ChopStick::STICKTYPE_BOOMSTICK));
  const auto sticky =
      std::dynamic_pointer_cast<StickyStick>(Stick(ChopStick::STICKTYPE_STICKYSTICK));
  const auto dimmak =
      std::dynamic_pointer_cast<DimmakStick>(Stick(ChopStick::STICKTYPE_DIMMAKSTICK));
  ASSERT_TRUE(shock && boom && sticky && dimmak);
  EXPECT_DOUBLE_EQ(shock->shockRadius, 30);
  EXPECT_DOUBLE_EQ(boom->boomRadius, 100);
  EXPECT_DOUBLE_EQ(boom->boomVelocity, 10);
  EXPECT_DOUBLE_EQ(boom->boomScareRadius, 200);
  EXPECT_DOUBLE_EQ(boom->boomPoopScareMS, 5000);
  EXPECT_DOUBLE_EQ(sticky->stickyRadius, 30);
  EXPECT_DOUBLE_EQ(StickyStick::BossSlowMS, 5000);
  EXPECT_DOUBLE_EQ(dimmak->dimmakRadius, 30);
}

TEST_F(ChopStickTest, FuelRatiosAreHeldWithinTheLoad) {
  auto shock = Stick(ChopStick::STICKTYPE_SHOCKSTICK);
  // The shock stick's load is 20, so a ratio of 1.5 is held to 20 and -1 to 0. Without an argument
  // the stick is filled.
  shock->setFuelCurrentRatio(1.5);
  EXPECT_DOUBLE_EQ(shock->fuelCurrent, 20);
  shock->setFuelCurrentRatio(-1);
  EXPECT_DOUBLE_EQ(shock->fuelCurrent, 0);
  shock->setFuelCurrentRatio();
  EXPECT_DOUBLE_EQ(shock->fuelCurrent, 20);
  auto dimmak = Stick(ChopStick::STICKTYPE_DIMMAKSTICK);
  // 6 out of a load of 15 gives 0.4.
  dimmak->fuelCurrent = 6;
  EXPECT_DOUBLE_EQ(dimmak->getFuelCurrentRatio(), 0.4);
}

// ---- Hands -----------------------------------------------------------------------------------

TEST_F(ChopStickTest, HumsSoundWhileTheirHandIsOnDisplayAndTheStrikeSoundsOnce) {
  auto stick = Stick(ChopStick::STICKTYPE_SHOCKSTICK);
  const std::string low = Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_LOW;
  const std::string high = Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH;
  // A hum starts when the stick is put on display, not when it is made. From here on, one hand
  // replaces another and its hum goes with it, so at most one of the two loops has a user.
  host->layer->addChild(stick);
  EXPECT_EQ(LoopUsers(low), 1);
  EXPECT_EQ(LoopUsers(high), 0);

  stick->SetStickState(ChopStick::STICKSTATE_CAPTURE);
  EXPECT_EQ(stick->numChildren(), 1u);
  EXPECT_EQ(stick->getChildAt(0), stick->AnimationFor(ChopStick::STICKSTATE_CAPTURE));
  EXPECT_EQ(LoopUsers(low), 0);
  EXPECT_EQ(LoopUsers(high), 1);

  // Empties the sound list so that the strike is counted alone.
  SoundManager::TakeSinglesPlayed();
  stick->SetStickState(ChopStick::STICKSTATE_BREAK);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_TABLE_STRIKE), 1);
  EXPECT_EQ(LoopUsers(high), 0);
  // The strike comes down and stays down; no second sound while it is held.
  const auto strike = stick->CurrentAnimation();
  // Runs three frames past the clip's length, enough to show a restart or a repeated sound if the
  // strike did not stop on its last frame.
  env.runFrames(strike->totalFrames() + 3);
  EXPECT_EQ(strike->currentFrame(), strike->totalFrames());
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_TABLE_STRIKE), 0);

  stick->SetStickState(ChopStick::STICKSTATE_IDLE);
  EXPECT_EQ(LoopUsers(low), 1);
  host->layer->removeChild(stick.get());
  EXPECT_EQ(LoopUsers(low), 0);
}

// A state without a hand must not take the present one away, or the stick would be left with
// nothing to show.
TEST_F(ChopStickTest, AnUnknownStateLeavesTheHandAsItIs) {
  auto stick = Stick(ChopStick::STICKTYPE_BOOMSTICK);
  const auto idle = stick->CurrentAnimation();
  stick->SetStickState("wave");
  EXPECT_EQ(stick->CurrentAnimation(), idle);
  EXPECT_EQ(stick->numChildren(), 1u);
}

// ---- The normal stick ------------------------------------------------------------------------

TEST_F(ChopStickTest, NormalStickNeverLosesFuel) {
  auto stick = Stick(ChopStick::STICKTYPE_NORMAL);
  auto bug = host->AddBug(Bug::BUGTYPE_FLY, 200, 200);
  // Plays 30 presses at the bug and 270 held frames away from it, with a fuel check after each, so
  // hits, misses and holding are all covered.
  for (int i = 0; i < 300; ++i) {
    if (i % 10 == 0) {
      stick->doClick(200, 200, host->MovingBugs());
    } else {
      stick->doDownTick(400, 100, host->MovingBugs());
    }
    stick->onFuelCheck();
  }
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 100);
  EXPECT_EQ(stick->stickQuantity, 1);
}

TEST_F(ChopStickTest, NormalStickGrabsTheNearestBugUnderThePointerOrMisses) {
  auto stick = Stick(ChopStick::STICKTYPE_NORMAL);
  // Both hit boxes hold the pointer (a fly's is 40 x 20); the second is nearer.
  auto far = host->AddBug(Bug::BUGTYPE_FLY, 212, 204);
  // Nearness is measured from the pointer: this bug is about 5.4 away and the other about 12.6.
  // Measured from the tips the other would win narrowly, 30.7 against 31.4, so the pair also tells
  // the two measures apart.
  auto nearer = host->AddBug(Bug::BUGTYPE_FLY, 195, 202);
  // Almost level with the pointer sideways, but 40 below it, so its hit box of 10 above and below
  // does not reach.
  auto outside = host->AddBug(Bug::BUGTYPE_FLY, 201, 240);
  stick->doClick(200, 200, host->MovingBugs());
  EXPECT_EQ(host->calls, (std::vector<Call>{{"GrabBug", nearer.get()}}));
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_NORMAL_HIT), 1);
  // Held frames catch nothing more.
  stick->doDownTick(212, 204, host->MovingBugs());
  EXPECT_EQ(host->calls.size(), 1u);

  // A press over empty table gives the miss sound and leaves the earlier catch in the hand: the
  // release below still throws that first bug.
  stick->doClick(400, 100, host->MovingBugs());
  EXPECT_EQ(host->calls.size(), 1u);
  const auto sounds = SoundManager::TakeSinglesPlayed();
  EXPECT_EQ(Count(sounds, Vandrelle::SOUND_STICK_NORMAL_MISS), 1);
  EXPECT_EQ(Count(sounds, Vandrelle::SOUND_STICK_NORMAL_HIT), 0);

  stick->doRelease();
  EXPECT_EQ(host->calls.back(), (Call{"ThrowBug", nearer.get()}));
  EXPECT_TRUE(host->Tagged(*far, Bug::STATE_MOVING));
  EXPECT_TRUE(host->Tagged(*outside, Bug::STATE_MOVING));
}

// ---- Boss damage -----------------------------------------------------------------------------

TEST_F(ChopStickTest, EachKindDamagesABossByItsOwnAmountAndNeverTakesIt) {
  // Damage of 0 for the sticky stick is a real case: the boss loses no health but still goes into
  // its hit state.
  struct Case {
    const char* kind;
    double damage;
  };
  const std::vector<Case> cases = {{ChopStick::STICKTYPE_NORMAL, 5},
                                   {ChopStick::STICKTYPE_SHOCKSTICK, 5},
                                   {ChopStick::STICKTYPE_BOOMSTICK, 5},
                                   {ChopStick::STICKTYPE_STICKYSTICK, 0},
                                   {ChopStick::STICKTYPE_DIMMAKSTICK, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Needed on every round, because the RemoveBug at the end of the previous one is recorded as a
    // call too.
    host->calls.clear();
    auto stick = Stick(c.kind);
    // Its hit box holds the pointer and its centre is near the tips: every kind reaches it.
    auto boss = host->AddBug(Bug::BUGTYPE_FLY, 300, 185, Bug::STATE_MOVING, true);
    ASSERT_TRUE(boss->isBoss);
    const double health = boss->bossHealthCurrent;
    stick->doClick(300, 200, host->MovingBugs());
    EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, health - c.damage);
    EXPECT_EQ(boss->bugState, Bug::STATE_CAPTURED) << "its hit state";
    // A boss is damaged directly. Grabbing, throwing or removing it would let a stick get round
    // its health.
    EXPECT_EQ(
        host->CountCalls("GrabBug") + host->CountCalls("ThrowBug") + host->CountCalls("RemoveBug"),
        0);
    // Clears the stage for the next kind, which must not find two bosses in reach.
    host->RemoveBug(*boss);
  }
}

TEST_F(ChopStickTest, AHeldShockStickStrikesABossAgainOnlyOnceItHasLeftItsHitState) {
  auto stick = Stick(ChopStick::STICKTYPE_SHOCKSTICK);
  auto boss = host->AddBug(Bug::BUGTYPE_FLY, 300, 185, Bug::STATE_MOVING, true);
  stick->doClick(300, 200, host->MovingBugs());
  const double afterFirst = boss->bossHealthCurrent;
  // The boss is put back each time because a hit knocks it away; otherwise it could escape damage
  // by being out of reach and the test would prove nothing.
  for (int i = 0; i < 3; ++i) {
    boss->setPosition(300, 185);
    stick->doDownTick(300, 200, host->MovingBugs());
  }
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, afterFirst);
  // The first strike took 1 of the 20. Held frames on a boss still in its hit state cost nothing.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 19);
  // Ends the hit state by hand, as no frames run here. The next held frame then strikes again, for
  // another 5 health and 1 fuel.
  boss->SetState(Bug::STATE_MOVING);
  boss->setPosition(300, 185);
  stick->doDownTick(300, 200, host->MovingBugs());
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, afterFirst - 5);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 18);
}

TEST_F(ChopStickTest, ABossUnderTheStickyStickIsSlowedForFiveSecondsFromTheLastTouch) {
  auto stick = Stick(ChopStick::STICKTYPE_STICKYSTICK);
  auto boss = host->AddBug(Bug::BUGTYPE_BEE, 300, 185, Bug::STATE_MOVING, true);
  stick->doClick(300, 200, host->MovingBugs());
  ASSERT_TRUE(boss->bossSlowTimer.has_value());
  EXPECT_EQ(boss->bossSlowTimer->durationMS, 5000u);
  EXPECT_TRUE(boss->bossSlowTimer->isRunning);

  // The clock is moved and the timer ticked by hand, since the stage is not running.
  env.clock.advance(3000);
  boss->bossSlowTimer->onTick();
  EXPECT_EQ(boss->bossSlowTimer->counterMS, 3000u);
  // The boss must be out of its hit state and back in place for the held stick to touch it a
  // second time.
  boss->SetState(Bug::STATE_MOVING);
  boss->setPosition(300, 185);
  stick->doDownTick(300, 200, host->MovingBugs());
  EXPECT_EQ(boss->bossSlowTimer->counterMS, 0u) << "restarted by the touch";
  env.clock.advance(1000);
  boss->bossSlowTimer->onTick();
  // 1000 and not 4000: the second touch started the five seconds afresh instead of letting the
  // first count run on.
  EXPECT_EQ(boss->bossSlowTimer->counterMS, 1000u);
  EXPECT_FALSE(boss->bossSlowTimer->hasLapsed());
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, boss->bossHealthTotal);
}

// ---- Shock, sticky and dim mak ---------------------------------------------------------------

TEST_F(ChopStickTest, AShockStickOverEmptyTableCostsNothingAndShowsNothing) {
  auto stick = Stick(ChopStick::STICKTYPE_SHOCKSTICK);
  // A bug is present but far from the stroke, so the checks cover a miss and not merely an empty
  // list.
  host->AddBug(Bug::BUGTYPE_FLY, 100, 100);
  stick->doClick(400, 300, host->MovingBugs());
  for (int i = 0; i < 10; ++i) {
    stick->doDownTick(400, 300, host->MovingBugs());
    stick->onFuelCheck();
  }
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 20);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(SoundManager::TakeSinglesPlayed().empty());
}

TEST_F(ChopStickTest, AShockStickThrowsABugOnceAndPaysOnlyForThatFrame) {
  auto stick = Stick(ChopStick::STICKTYPE_SHOCKSTICK);
  const rt::Point tip = Tip(200, 200);
  // About 14.1 from the tips, well within the radius of 30.
  auto bug = host->AddBug(Bug::BUGTYPE_FLY, tip.x + 10, tip.y - 10);
  stick->doClick(200, 200, host->MovingBugs());
  // The order counts too: the bug is dealt with first, then the effect is shown.
  EXPECT_EQ(host->calls, (std::vector<Call>{{"ThrowBug", bug.get()}, {"AddStickEffect"}}));
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 19);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_SHOCKSTICK_HIT), 1);
  ASSERT_EQ(host->effects.size(), 1u);
  const auto effect = host->effects.front();
  EXPECT_EQ(effect->className(), "Shockstick_Anima");
  // The effect appears at the pointer, although reach is measured from the tips.
  EXPECT_EQ((rt::Point{effect->x(), effect->y()}), (rt::Point{200, 200}));
  EXPECT_FALSE(effect->mouseEnabled());
  EXPECT_TRUE(effect->cacheAsBitmap());

  // The thrown bug is still near but now falling, so the held frames find nothing to take and
  // nothing to pay for.
  for (int i = 0; i < 5; ++i) stick->doDownTick(200, 200, host->MovingBugs());
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 19);
  EXPECT_EQ(host->calls.size(), 2u);
  // The effect plays once and takes itself away.
  env.runFrames(effect->totalFrames() + 1);
  EXPECT_EQ(effect->parent(), nullptr);
}

TEST_F(ChopStickTest, ReachIsTheTipRadiusOrTheHitBoxAndOnlyMovingOrIdleBugsAreTaken) {
  struct Case {
    const char* name;
    double dx, dy;  // from the tip point
    const char* state;
    bool taken;
  };
  // A fly's hit box spans 20 to either side and 10 above and below its centre.
  const std::vector<Case> cases = {
      {"at the tip", 0, 0, Bug::STATE_MOVING, true},
      {"29 away", 0, -29, Bug::STATE_MOVING, true},
      {"30 away", -30, 0, Bug::STATE_MOVING, false},
      {"resting", 18, 18, Bug::STATE_IDLE, true},
      {"box over the pointer", 12 - 8.2, 26.5 + 5, Bug::STATE_MOVING, true},
      {"falling", 0, 0, Bug::STATE_FALLING, false},
      {"held", 0, 0, Bug::STATE_CAPTURED, false},
  };
  for (const char* kind : {ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_STICKYSTICK,
                           ChopStick::STICKTYPE_DIMMAKSTICK}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind) + ", " + c.name);
      host->calls.clear();
      auto stick = Stick(kind);
      const rt::Point tip = Tip(300, 200);
      auto bug = host->AddBug(Bug::BUGTYPE_FLY, tip.x + c.dx, tip.y + c.dy, c.state);
      stick->doClick(300, 200, host->MovingBugs());
      // A catch makes two calls, one for the bug and one for the effect; a miss makes none.
      EXPECT_EQ(host->calls.size(), c.taken ? 2u : 0u);
      EXPECT_DOUBLE_EQ(stick->fuelCurrent, stick->fuelTotal - (c.taken ? 1 : 0));
      // Taken out of both the tag registry and the layer, so that the next case meets just its own
      // bug.
      host->bugs.RemoveObject(bug.get());
      host->layer->removeChild(bug.get());
    }
  }
}

TEST_F(ChopStickTest, AStickyStickGathersASwarmPayingPerFrameOfCatchAndReleaseThrowsThemAll) {
  auto stick = Stick(ChopStick::STICKTYPE_STICKYSTICK);
  // A row of bugs 20 above the path of the tips, one just out of reach, one already falling.
  const double pathY = 200;
  // At 20 above the tips' path, a bug is in reach while the tips are within about 22.4 of it
  // sideways, the root of 30 * 30 - 20 * 20.
  const double bugY = Tip(0, pathY).y - 20;
  std::vector<std::shared_ptr<Bug>> row;
  for (double x : {120.0, 162.0, 170.0, 260.0})
    row.push_back(host->AddBug(Bug::BUGTYPE_FLY, x, bugY));
  row.push_back(host->AddBug(Bug::BUGTYPE_BEE, 220, bugY, Bug::STATE_IDLE));
  // At 31 above the path it stays out of reach even when the tips pass right under it.
  auto aside = host->AddBug(Bug::BUGTYPE_FLY, 200, Tip(0, pathY).y - 31);
  auto falling = host->AddBug(Bug::BUGTYPE_FLY, 150, bugY, Bug::STATE_FALLING);

  int framesWithCatch = 0;
  bool first = true;
  for (double x = 80; x <= 300; x += 10) {
    // Marks where this frame's calls begin, so that catches can be told apart by frame.
    const std::size_t before = host->calls.size();
    if (first) {
      stick->doClick(x, pathY, host->MovingBugs());
      first = false;
    } else {
      stick->doDownTick(x, pathY, host->MovingBugs());
    }
    stick->onFuelCheck();
    bool caught = false;
    for (std::size_t i = before; i < host->calls.size(); ++i) {
      const Call& call = host->calls[i];
      if (call.what != "GrabBug") continue;
      caught = true;
      const rt::Point tip = Tip(x, pathY);
      EXPECT_LT(std::hypot(call.bug->x() - tip.x, call.bug->y() - tip.y), 30) << "at x " << x;
    }
    if (caught) ++framesWithCatch;
  }
  EXPECT_EQ(host->CountCalls("GrabBug"), static_cast<int>(row.size()));
  for (const auto& bug : row) EXPECT_TRUE(host->Tagged(*bug, Bug::STATE_CAPTURED));
  EXPECT_TRUE(host->Tagged(*aside, Bug::STATE_MOVING));
  EXPECT_EQ(falling->bugState, Bug::STATE_FALLING);
  EXPECT_GE(framesWithCatch, 2);
  // Tips at 148.2, from the stroke at x 140, reach both of them. By the radius, catches fall at x
  // 90, 140, 190 and 230: five bugs in four frames.
  EXPECT_LT(framesWithCatch, static_cast<int>(row.size())) << "162 and 170 come in reach together";
  // Payment is per frame with a catch, not per bug, so two bugs caught together cost 1.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 20 - framesWithCatch);
  EXPECT_EQ(host->CountCalls("AddStickEffect"), framesWithCatch);
  EXPECT_EQ(host->effects.front()->className(), "Stickystick_Anima");

  host->calls.clear();
  stick->doRelease();
  EXPECT_EQ(host->CountCalls("ThrowBug"), static_cast<int>(row.size()));
  // A release throws the whole swarm, not just the bug caught last.
  for (const auto& bug : row) EXPECT_TRUE(host->Tagged(*bug, Bug::STATE_FALLING));
}

// The bug skips the falling and dead states: it is removed outright, so its kill has to be counted
// in the stroke itself.
TEST_F(ChopStickTest, DimMakLeavesNoBodyAndCountsTheKill) {
  auto stick = Stick(ChopStick::STICKTYPE_DIMMAKSTICK);
  const rt::Point tip = Tip(250, 250);
  auto bug = host->AddBug(Bug::BUGTYPE_LADYBUG, tip.x, tip.y - 5);
  stick->doClick(250, 250, host->MovingBugs());
  EXPECT_EQ(host->calls, (std::vector<Call>{{"RemoveBug", bug.get()}, {"AddStickEffect"}}));
  EXPECT_TRUE(host->bugs.GetTagsForObj(bug.get()).empty()) << "gone from every tag";
  EXPECT_EQ(bug->parent(), nullptr);
  EXPECT_EQ(host->data->getKilledBugs(Bug::BUGTYPE_LADYBUG), 1u);
  EXPECT_EQ(host->effects.front()->className(), "Dimmak_Anima");
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT), 1);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 14);
}

TEST_F(ChopStickTest, WithNoFuelAStrokeDoesNothingAtAll) {
  for (const char* kind : {ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_BOOMSTICK,
                           ChopStick::STICKTYPE_STICKYSTICK, ChopStick::STICKTYPE_DIMMAKSTICK}) {
    SCOPED_TRACE(kind);
    // The second argument sets the starting fuel. Both targets are within reach, so nothing but
    // the lack of fuel can hold the stick back.
    auto stick = Stick(kind, 0);
    const rt::Point tip = Tip(300, 200);
    auto bug = host->AddBug(Bug::BUGTYPE_FLY, tip.x, tip.y);
    auto boss = host->AddBug(Bug::BUGTYPE_FLY, 300, 185, Bug::STATE_MOVING, true);
    stick->doClick(300, 200, host->MovingBugs());
    stick->doDownTick(300, 200, host->MovingBugs());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(SoundManager::TakeSinglesPlayed().empty());
    EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, boss->bossHealthTotal);
    EXPECT_DOUBLE_EQ(stick->fuelCurrent, 0);
    host->RemoveBug(*bug);
    host->RemoveBug(*boss);
    // The two removals above were recorded as calls and would spoil the check for the next kind.
    host->calls.clear();
  }
}

// ---- The boom stick --------------------------------------------------------------------------

TEST_F(ChopStickTest, ABoomClickWithNothingNearStillCostsShowsAndSoundsAndFrightens) {
  auto stick = Stick(ChopStick::STICKTYPE_BOOMSTICK);
  // About 283 from the blast, far beyond its radius of 100.
  host->AddBug(Bug::BUGTYPE_FLY, 500, 50);
  stick->doClick(300, 250, host->MovingBugs());
  // Unlike the shock stick, which pays for a hit, the boom stick pays for the press: 25 becomes 24
  // with nothing caught.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 24);
  EXPECT_EQ(host->calls, (std::vector<Call>{{"AddStickEffect"}, {"ScarePetsNear"}}));
  ASSERT_EQ(host->effects.size(), 1u);
  EXPECT_EQ(host->effects.front()->className(), "Boomstick_Explosion");
  EXPECT_TRUE(host->effects.front()->cacheAsBitmap());
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_BOOMSTICK_HIT), 1);
  ASSERT_EQ(host->scares.size(), 1u);
  EXPECT_EQ(host->scares[0].at, (rt::Point{300, 250}));
  // The fright reaches twice as far as the blast, 200 against 100.
  EXPECT_DOUBLE_EQ(host->scares[0].radius, 200);
  EXPECT_DOUBLE_EQ(host->scares[0].addMS, 5000);

  // Held frames fire nothing.
  host->calls.clear();
  // The blast belongs to the press alone, so holding the stick down does not drain it.
  for (int i = 0; i < 5; ++i) stick->doDownTick(300, 250, host->MovingBugs());
  EXPECT_TRUE(host->calls.empty());
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 24);
}

TEST_F(ChopStickTest, ABoomSendsBugsOutwardsFasterNearerTheCentre) {
  // dx and dy place the bug from the blast's centre; vx and vy are the vector it should get. For
  // (-30, 40) the distance is 50, so the speed is 1000 / 50 = 20 along (-0.6, 0.8), which gives
  // (-12, 16).
  struct Case {
    double dx, dy;
    double vx, vy;
  };
  // 1000 / dist pixels per frame, away from the centre.
  const std::vector<Case> cases = {
      {50, 0, 20, 0}, {0, 80, 0, 12.5}, {-30, 40, -12, 16}, {0, -99, 0, -1000.0 / 99}};
  auto stick = Stick(ChopStick::STICKTYPE_BOOMSTICK);
  std::vector<std::shared_ptr<Bug>> hit;
  for (const auto& c : cases) hit.push_back(host->AddBug(Bug::BUGTYPE_FLY, 300 + c.dx, 200 + c.dy));
  // Outside the radius of 100. Its own vector of (1, 0) must come through unchanged, which shows
  // the blast did not touch it.
  auto beyond = host->AddBug(Bug::BUGTYPE_FLY, 300 + 150, 200);
  beyond->moveVector = Vector(1, 0);
  stick->doClick(300, 200, host->MovingBugs());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(hit[i]->moveVector.x, cases[i].vx, 1e-9);
    EXPECT_NEAR(hit[i]->moveVector.y, cases[i].vy, 1e-9);
    EXPECT_TRUE(host->Tagged(*hit[i], Bug::STATE_FALLING));
  }
  EXPECT_TRUE(host->Tagged(*beyond, Bug::STATE_MOVING));
  EXPECT_DOUBLE_EQ(beyond->moveVector.x, 1);
}

// At distance 0 there is no direction away from the centre and 1000 / dist would not be finite.
// Such a bug goes upwards, which is negative y, at a finite speed.
TEST_F(ChopStickTest, ABugAtTheVeryCentreOfABlastIsThrownStraightUp) {
  auto stick = Stick(ChopStick::STICKTYPE_BOOMSTICK);
  auto bug = host->AddBug(Bug::BUGTYPE_BEE, 300, 200);
  stick->doClick(300, 200, host->MovingBugs());
  EXPECT_TRUE(host->Tagged(*bug, Bug::STATE_FALLING));
  EXPECT_DOUBLE_EQ(bug->moveVector.x, 0);
  EXPECT_LT(bug->moveVector.y, 0);
  EXPECT_TRUE(std::isfinite(bug->moveVector.y));
}

// ---- Spent sticks ----------------------------------------------------------------------------

TEST_F(ChopStickTest, ASpentStickWithMoreInHandIsReplacedByAFreshOne) {
  // Puts two sticks in the record. The stick is then fetched from the inventory, so its
  // parentLevel is set by hand before it can act on the host.
  host->data->addStickType(ChopStick::STICKTYPE_SHOCKSTICK, 1, 2);
  auto stick = host->data->chopstickInventory.at(ChopStick::STICKTYPE_SHOCKSTICK);
  stick->parentLevel = host.get();
  stick->fuelCurrent = 1;
  const rt::Point tip = Tip(200, 200);
  host->AddBug(Bug::BUGTYPE_FLY, tip.x, tip.y);
  stick->doClick(200, 200, host->MovingBugs());
  // The stroke leaves the stick empty and still in place; the fuel check that follows uses up one
  // of the two and fills the next to 20.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 0);
  stick->onFuelCheck();
  EXPECT_EQ(stick->stickQuantity, 1);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, 20);
  EXPECT_EQ(host->data->getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 1);
}

TEST_F(ChopStickTest, ASpentStickCountsDownFromTwoToThe31WithoutGoingNegative) {
  // 2147483648 is one more than a signed 32-bit integer can hold. Counting down from it must give
  // 2147483647, and the kind must stay in the record instead of being taken for used up.
  host->data->addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, 2147483648u);
  auto stick = host->data->chopstickInventory.at(ChopStick::STICKTYPE_BOOMSTICK);
  stick->parentLevel = host.get();
  stick->fuelCurrent = 0;
  stick->onFuelCheck();
  EXPECT_EQ(stick->stickQuantity, 2147483647u);
  EXPECT_GT(stick->fuelCurrent, 0);
  EXPECT_TRUE(host->data->chopstickInventory.contains(ChopStick::STICKTYPE_BOOMSTICK));
}

// Keeps its own shared pointer to the stick, because the inventory entry is gone after the last
// fuel check and the stick is still read afterwards.
TEST_F(ChopStickTest, TheLastStickOfAKindLeavesTheRecordAndThrowsWhatItHeld) {
  host->data->addStickType(ChopStick::STICKTYPE_STICKYSTICK, 1, 1);
  std::shared_ptr<ChopStick> stick =
      host->data->chopstickInventory.at(ChopStick::STICKTYPE_STICKYSTICK);
  stick->parentLevel = host.get();
  // Enough for two frames of catch: the press leaves 1, so the first fuel check changes nothing,
  // and the held frame spends the rest.
  stick->fuelCurrent = 2;
  const rt::Point tip = Tip(200, 200);
  auto first = host->AddBug(Bug::BUGTYPE_FLY, tip.x, tip.y);
  stick->doClick(200, 200, host->MovingBugs());
  stick->onFuelCheck();
  auto second = host->AddBug(Bug::BUGTYPE_FLY, tip.x, tip.y + 5);
  stick->doDownTick(200, 200, host->MovingBugs());
  EXPECT_TRUE(host->Tagged(*second, Bug::STATE_CAPTURED));
  stick->onFuelCheck();
  EXPECT_EQ(stick->stickQuantity, 0);
  EXPECT_FALSE(host->data->chopstickInventory.contains(ChopStick::STICKTYPE_STICKYSTICK));
  // Both bugs fall although doRelease was never called: dropping the last stick lets go of what it
  // held, or they would stay captured with no stick to throw them.
  EXPECT_TRUE(host->Tagged(*first, Bug::STATE_FALLING));
  EXPECT_TRUE(host->Tagged(*second, Bug::STATE_FALLING));
}

}  // namespace
}  // namespace game
