/*
 * Follows the behaviour the pets share: eating a bug, turning its worth into a cookie, growing
 * tired, dying, walking, turning and changing level. A typical test adds a pet and bugs to the
 * table, steps frames until the pet reaches a state, and compares the pet's flags and timers with
 * what the fake host recorded. The timers in timersDict and the clip on show drive most changes,
 * so several tests set a counter or a state by hand instead of waiting for it. Meals pass from the
 * hunt through the bite frame to the clip's end, and different effects are due at each of these
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PetTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/CoinCookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/Filter.h"

namespace game {
namespace {

using pettest::PetTest;

// Where a dead bug lies inside each kind's hit box, from the pet's origin (facing right).
rt::Point InReach(const std::string& kind) {
  // The turtle's box covers 0 to 105 by 0 to 30, the fish's -30 to 30 by -80 to 0, and the
  // mantis's 20 to 70 by 0 to 30. For a pet facing left the caller has to negate x. A frog would
  // get the mantis's point, which lies below the frog's zone.
  if (kind == Pet::PETTYPE_TURTLE) return {50, 10};
  if (kind == Pet::PETTYPE_FISH) return {0, -40};
  return {40, 10};  // the mantis
}

int32_t Coins(const std::shared_ptr<Cookie>& cookie) {
  // A null cookie and one of another kind both give -1, which matches none of the expected coin
  // counts.
  auto coins = std::dynamic_pointer_cast<CoinCookie>(cookie);
  return coins ? coins->NumCoins : -1;
}

TEST_F(PetTest, ACookieIsWorthWhatThePetAteSinceTheLastOne) {
  struct Case {
    const char* kind;
    uint32_t level;
    std::vector<const char*> bugs;
    int32_t coins;
  };
  // A good bug's worth is multiplied by the appetite: a fly is 3, so the fish earns 3 * 2 = 6 at
  // level 1 and 3 * 7 = 21 at level 10. A bad bug's worth is multiplied by the resistance alone:
  // at level 10 the turtle gets -15 * -1 = 15 and its appetite of 3 plays no part.
  const std::vector<Case> cases = {
      {Pet::PETTYPE_MANTIS, 1, {Bug::BUGTYPE_DRAGONFLY, Bug::BUGTYPE_FLY}, 7},
      // Appetite 1.2 on a ladybug (1): the fraction is dropped.
      {Pet::PETTYPE_TURTLE, 1, {Bug::BUGTYPE_LADYBUG}, 1},
      {Pet::PETTYPE_FISH, 1, {Bug::BUGTYPE_FLY}, 6},
      {Pet::PETTYPE_FISH, 10, {Bug::BUGTYPE_FLY}, 21},
      // Resistance 0: the cockroach gives nothing, the cookie is the least there is.
      {Pet::PETTYPE_TURTLE, 6, {Bug::BUGTYPE_COCKROACH}, 1},
      // Resistance -1: the cockroach (-15) adds 15.
      {Pet::PETTYPE_TURTLE, 10, {Bug::BUGTYPE_COCKROACH}, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(c.kind, c.level);
    ASSERT_NE(pet, nullptr);
    const rt::Point reach = InReach(c.kind);
    for (const char* type : c.bugs) AddBug(type, pet->x() + reach.x, pet->y() + reach.y);
    ASSERT_TRUE(RunUntil(
        *pet, [&] { return !host.poops.empty(); }, FramesIn(25000)));
    // The limit of 25000 ms covers the turtle's wait of 20000 ms plus the meals before it, so the
    // bugs are eaten before the cookie falls.
    EXPECT_EQ(host.eaten.size(), c.bugs.size());
    EXPECT_FALSE(pet->isFatigued);
    ASSERT_EQ(host.poops.size(), 1u);
    EXPECT_EQ(Coins(host.poops.front()), c.coins);
    // Dropping the cookie clears both the worth and hasEaten, so the next cookie has to be earned
    // by new meals.
    EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
    EXPECT_FALSE(pet->hasEaten);
  }
}

TEST_F(PetTest, APenalisedBadBugLosesTheWorthTiresThePetAndBringsDeathNearer) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  const rt::Point reach = InReach(Pet::PETTYPE_MANTIS);
  AddBug(Bug::BUGTYPE_FLY, pet->x() + reach.x, pet->y() + reach.y);
  AddBug(Bug::BUGTYPE_COCKROACH, pet->x() + reach.x, pet->y() + reach.y);
  // The fly's meal, then the cockroach's: the penalty lands at the end of the second.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState == Pet::STATE_FATIGUE_IDLE; }, FramesIn(5000)));
  ASSERT_EQ(host.eaten.size(), 2u);
  // Taken in the frame the penalty lands, so that the time until dying can be measured from it.
  const double mealEnd = env.clock.millisecondsSinceStart();
  EXPECT_TRUE(pet->isFatigued);
  // The pet has eaten, yet the poop timer is stopped and the fly's worth of 3 is gone, so no
  // cookie follows from this meal.
  EXPECT_TRUE(pet->hasEaten);
  EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
  EXPECT_DOUBLE_EQ(pet->badBugPenaltyMS, 0);
  EXPECT_FALSE(pet->ateBadBug);
  EXPECT_FALSE(pet->timersDict.at(Pet::PETTIMER_POOP).isRunning);
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_DEATH).isRunning);
  // The penalty is added to the death timer as time already spent and then cleared from the pet,
  // so that it cannot be charged twice.
  EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_DEATH).counterMS, 15000u);
  ASSERT_NE(pet->fatigueIndicator, nullptr);
  EXPECT_EQ(pet->fatigueIndicator->parent(), pet.get());
  EXPECT_EQ(pet->fatigueIndicator->className(), "Feed_Me");

  // Death (30000 ms) is 15000 ms away; it is noticed at the first rest after that, and the
  // mantis's tired walks last under two seconds.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState == Pet::STATE_FATIGUE_DYING; }, FramesIn(20000)));
  const double dyingAfter = env.clock.millisecondsSinceStart() - mealEnd;
  // The lower bound shows that the pet does not die early. The upper one allows a tired walk to
  // finish first, as the timer is looked at when the pet rests.
  EXPECT_GE(dyingAfter, 15000);
  EXPECT_LT(dyingAfter, 15000 + 2500);
  EXPECT_TRUE(host.poops.empty());
  EXPECT_EQ(pet->fatigueIndicator->parent(), nullptr);

  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->isDead; }, FramesIn(5000)));
  EXPECT_EQ(pet->petState, Pet::STATE_DEADONTABLE);
  EXPECT_FALSE(pet->isFatigued);
  ASSERT_EQ(host.killedPets.size(), 1u);
  EXPECT_EQ(host.killedPets.front(), pet.get());
  // The further frames make sure that the dead pet stays in its state and that the host is not
  // told of the death a second time.
  Frame(*pet, 30);
  EXPECT_EQ(pet->petState, Pet::STATE_DEADONTABLE);
  EXPECT_EQ(host.killedPets.size(), 1u);
}

TEST_F(PetTest, AFatiguedPetIsWellAgainAtTheBite) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->isFatigued; }, FramesIn(12000)));
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_DEATH).isRunning);
  const rt::Point reach = InReach(Pet::PETTYPE_MANTIS);
  // The pet has walked while tiring and may face either way, so the reach is mirrored to keep the
  // bug inside the box.
  const double facing = pet->facingLeft ? -1 : 1;
  AddBug(Bug::BUGTYPE_FLY, pet->x() + facing * reach.x, pet->y() + reach.y);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->eatingBug != nullptr; }, 2));
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->eatingBug == nullptr; }, 40));
  // Bitten, still chewing: healthy already.
  EXPECT_EQ(pet->petState, Pet::STATE_EATING);
  EXPECT_EQ(pet->currentAnimation->currentFrame(), pet->eatRemoveFrame);
  EXPECT_FALSE(pet->isFatigued);
  for (const char* key : {Pet::PETTIMER_FATIGUE, Pet::PETTIMER_DEATH}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(pet->timersDict.at(key).isRunning);
    // Both timers are stopped and also set back to 0, so the next spell of hunger starts from
    // nothing.
    EXPECT_EQ(pet->timersDict.at(key).counterMS, 0u);
  }
  EXPECT_EQ(pet->fatigueIndicator->parent(), nullptr);
  EXPECT_DOUBLE_EQ(pet->poopQuality, 3);
}

TEST_F(PetTest, TheEatingSoundPlaysOnItsFrameAndTheBugGoesAtTheBite) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  const rt::Point reach = InReach(Pet::PETTYPE_MANTIS);
  auto bug = AddBug(Bug::BUGTYPE_LADYBUG, pet->x() + reach.x, pet->y() + reach.y);
  (void)SoundManager::TakeSinglesPlayed();
  // The first frame starts the meal and shows clip frame 1, hence the loop begins at 2. Sounds are
  // taken out of the manager in each round, so a sound is seen only in the frame that played it.
  Frame(*pet);
  ASSERT_EQ(pet->eatingBug, bug);
  for (int frame = 2; frame <= pet->eatRemoveFrame; ++frame) {
    Frame(*pet);
    SCOPED_TRACE(frame);
    ASSERT_EQ(pet->currentAnimation->currentFrame(), frame);
    const std::vector<std::string> singles = SoundManager::TakeSinglesPlayed();
    const bool eatSound =
        std::find(singles.begin(), singles.end(), Vandrelle::SOUND_PET_MANTIS_EAT) != singles.end();
    // For the mantis the sound falls on frame 10 and the bug is removed on frame 13. Before that
    // frame the host's removed list must still be empty.
    EXPECT_EQ(eatSound, frame == pet->eatSoundFrame);
    EXPECT_EQ(host.removed.empty(), frame < pet->eatRemoveFrame);
  }
  ASSERT_EQ(host.removed.size(), 1u);
  EXPECT_EQ(host.removed.front(), bug.get());
  EXPECT_FALSE(host.registry.Has(bug, Bug::STATE_DEADONTABLE));
  // Idle again at the clip's end, the cookie due one poop duration later.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState != Pet::STATE_EATING; }, 40));
  EXPECT_TRUE(pet->hasEaten);
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_POOP).isRunning);
  // The eating state already starts this timer on entry. A count of at most 50 ms here means that
  // it was set back at the clip's end, so the length of the meal is not taken off the wait.
  EXPECT_LE(pet->timersDict.at(Pet::PETTIMER_POOP).counterMS, 50u);
}

TEST_F(PetTest, ABugThatLeftTheTableBeforeTheBiteIsStillEaten) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  const rt::Point reach = InReach(Pet::PETTYPE_MANTIS);
  // Only a weak pointer is kept, since a shared one in the test would keep the bug alive and hide
  // whether the pet holds it.
  std::weak_ptr<Bug> watched = AddBug(Bug::BUGTYPE_FLY, pet->x() + reach.x, pet->y() + reach.y);
  Frame(*pet);
  ASSERT_NE(pet->eatingBug, nullptr);
  // Gone from the table and the registry: only the pet holds it now.
  Bug* bug = watched.lock().get();
  host.registry.RemoveObject(bug);
  table->removeChild(bug);
  EXPECT_FALSE(watched.expired());
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->eatingBug == nullptr; }, 40));
  EXPECT_DOUBLE_EQ(pet->poopQuality, 3);
  // The pet lets go of the bug at the bite, and as its last owner it thereby destroys it. The
  // worth of 3 was still counted.
  EXPECT_TRUE(watched.expired());
}

TEST_F(PetTest, AHuntTakesOneBugAndLeavesTheOther) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  const rt::Point reach = InReach(Pet::PETTYPE_MANTIS);
  // At 40 and 45 both bugs lie in the mantis's box, which ends at 70, so the second is spared by
  // the limit of one bug a meal and not by distance.
  auto first = AddBug(Bug::BUGTYPE_FLY, pet->x() + reach.x, pet->y() + reach.y);
  auto second = AddBug(Bug::BUGTYPE_BEE, pet->x() + reach.x + 5, pet->y() + reach.y);
  Frame(*pet);
  ASSERT_EQ(host.eaten.size(), 1u);
  EXPECT_EQ(pet->eatingBug, first);
  EXPECT_FALSE(second->isEaten);
  EXPECT_TRUE(host.registry.Has(second, Bug::STATE_DEADONTABLE));
  // The other waits for the next meal.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return host.eaten.size() == 2; }, 60));
  EXPECT_EQ(pet->eatingBug, second);
}

TEST_F(PetTest, TheMantisSteersToTheNearestBugOutsideItsDeadZone) {
  struct Case {
    std::vector<double> bugOffsets;
    bool facesLeft;
  };
  // Level 1: 150 px over 30 walking frames, so the dead zone is 20 + 4 * 5 = 40 px.
  const std::vector<Case> cases = {
      {{-100}, true},     {{150}, false}, {{-100, 80}, false},
      {{-100, 30}, true},  // the near one is in the dead zone and does not steer
      {{-30}, false},      // nothing beyond the dead zone: it keeps its facing
  };
  // With bugs at -100 and 80 both are beyond the 40 px dead zone and the nearer one wins, so the
  // mantis turns right. With -100 and 30 the nearer one is skipped and it turns left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bugOffsets.front());
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
    // Dead bugs out of reach: on the table line, above the hit box.
    for (double dx : c.bugOffsets) AddBug(Bug::BUGTYPE_FLY, pet->x() + dx, pet->y() - 50);
    Frame(*pet);
    EXPECT_TRUE(host.eaten.empty());
    // This is the direction chosen for the next walk, kept apart from facingLeft, which tells how
    // the pet is drawn now.
    EXPECT_EQ(pet->willFaceLeftOnMove, c.facesLeft);
  }
}

TEST_F(PetTest, APetFacingLeftThrowsItsCookieTheOtherWay) {
  struct Case {
    const char* kind;
    bool left;
    double vx;
    double vy;
  };
  const std::vector<Case> cases = {
      {Pet::PETTYPE_MANTIS, false, -20, -20}, {Pet::PETTYPE_MANTIS, true, 20, -20},
      {Pet::PETTYPE_TURTLE, false, -20, -10}, {Pet::PETTYPE_TURTLE, true, 20, -10},
      {Pet::PETTYPE_FROG, false, 40, -30},    {Pet::PETTYPE_FROG, true, -40, -30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.left ? " left" : " right"));
    auto pet = AddPet(c.kind, 1, 200);
    pet->setPoopOffset({8, -5});
    pet->SetFacingLeft(c.left);
    EXPECT_DOUBLE_EQ(pet->scaleX(), c.left ? -1 : 1);
    // The indicator is a child of the pet, so its own -1 cancels the pet's mirroring and it still
    // reads the right way round.
    EXPECT_DOUBLE_EQ(pet->fatigueIndicator->scaleX(), c.left ? -1 : 1);
    pet->poopQuality = 2.5;
    auto cookie = pet->MakePoop();
    ASSERT_NE(cookie, nullptr);
    // A worth of 2.5 is cut to 2 coins, and the remaining half is dropped rather than carried over
    // to the next cookie.
    EXPECT_EQ(Coins(cookie), 2);
    EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
    EXPECT_DOUBLE_EQ(cookie->moveVector.x, c.vx);
    EXPECT_DOUBLE_EQ(cookie->moveVector.y, c.vy);
    // The offset is mirrored with the pet: x is 200 - 8 = 192 facing left and 208 facing right,
    // while y does not depend on the side.
    EXPECT_DOUBLE_EQ(cookie->x(), 200 + (c.left ? -8 : 8));
    EXPECT_DOUBLE_EQ(cookie->y(), kTableY - 5);
    // The stored values are the right-facing ones.
    pet->SetFacingLeft(false);
    // The accessors answer for the current facing. The mantis gives 20 facing left and -20 once it
    // is turned back, which shows that mirroring leaves the stored value alone.
    EXPECT_DOUBLE_EQ(pet->poopVector().x, c.left ? -c.vx : c.vx);
    EXPECT_DOUBLE_EQ(pet->poopOffset().x, 8);
  }
}

TEST_F(PetTest, TheCookieFallsAtThePoopFrameAndThePetRestsAfterTheClip) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  pet->hasEaten = true;
  pet->poopQuality = 4;
  pet->timersDict.at(Pet::PETTIMER_POOP).StartAndReset();
  // Puts the counter at its full duration, so the cookie is due in the next frame without waiting
  // 10 seconds.
  pet->timersDict.at(Pet::PETTIMER_POOP).counterMS =
      pet->timersDict.at(Pet::PETTIMER_POOP).durationMS;
  Frame(*pet);
  ASSERT_EQ(pet->petState, Pet::STATE_POOPING);
  EXPECT_EQ(pet->currentAnimation->className(), "Pet_Mantis_Poop");
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_FATIGUE).isRunning);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return !host.poops.empty(); }, 60));
  // For the mantis this is frame 18. The cookie must appear in that very frame, neither at the
  // start of the clip nor at its end.
  EXPECT_EQ(pet->currentAnimation->currentFrame(), pet->poopOnFrame);
  EXPECT_EQ(Coins(host.poops.front()), 4);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState != Pet::STATE_POOPING; }, 60));
  EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  // The state is already idle while the last frame of the old clip is still on show; the clip is
  // not swapped in the same frame.
  EXPECT_EQ(pet->currentAnimation->currentFrame(), pet->currentAnimation->totalFrames());
  EXPECT_EQ(host.poops.size(), 1u);
  // Hunger counts again from the dropped cookie.
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_FATIGUE).isRunning);
  // The fatigue timer was running when the clip began, so a count of 0 in the frame it ends means
  // that it has been started afresh.
  EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_FATIGUE).counterMS, 0u);
}

TEST_F(PetTest, TheMantisWalksInStepWithItsClip) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1, 200);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState == Pet::STATE_MOVING; }, FramesIn(3000)));
  auto clip = pet->currentAnimation;
  ASSERT_EQ(clip->className(), "Pet_Mantis_Moving");
  ASSERT_EQ(clip->currentFrame(), 1);
  const double start = pet->x();
  // The mantis stands still for the first 10 frames of its clip, so the 150 px are shared by the
  // remaining 30 and a step is 5 px.
  const double step = pet->normalSpeed /
                      (clip->totalFrames() - (pet->moveStartIdleFrames + pet->moveEndIdleFrames));
  double last = start;
  while (pet->petState == Pet::STATE_MOVING) {
    Frame(*pet);
    const int frame = clip->currentFrame();
    SCOPED_TRACE(frame);
    // Movement starts on frame 11 and stops before the last frame, where the walk already ends.
    const bool advances = frame > pet->moveStartIdleFrames && frame < clip->totalFrames();
    EXPECT_NEAR(pet->x() - last, advances ? step : 0, 1e-9);
    last = pet->x();
    ASSERT_LE(frame, clip->totalFrames());
  }
  EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
  EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  // With 40 frames, 40 - 1 - 10 = 29 of them move the pet, so one walk covers 145 px and not the
  // full 150.
  EXPECT_NEAR(pet->x() - start, step * (clip->totalFrames() - 1 - pet->moveStartIdleFrames), 1e-9);
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_IDLE).isRunning);
  // The rest clip comes with the next frame.
  Frame(*pet);
  EXPECT_EQ(pet->currentAnimation->className(), "Pet_Mantis_Idle");
}

TEST_F(PetTest, TheTurtleTurnsAtTheTableEnds) {
  struct Case {
    bool fatigued;
    double startX;
    bool startLeft;
    // The walk turns once x passes this (past the right end) or falls below it (the left end).
    double turnAt;
  };
  // Healthy it reaches by the hit box's left edge (0), tired by its front edge (105).
  const std::vector<Case> cases = {
      {false, 560, false, 580},
      {false, 60, true, 40},
      {true, 440, false, 580 - 105},
      {true, 160, true, 40 + 105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.startX) + (c.fatigued ? " tired" : ""));
    table->removeChildren();
    auto pet = AddPet(Pet::PETTYPE_TURTLE, 1, c.startX);
    pet->SetFacingLeft(c.startLeft);
    // Sets the tired state directly instead of waiting 15000 ms for the fatigue timer, during
    // which the turtle would also leave its starting place.
    if (c.fatigued) {
      pet->isFatigued = true;
      pet->SetState(Pet::STATE_FATIGUE_IDLE);
    }
    const char* walking = c.fatigued ? Pet::STATE_FATIGUE_MOVING : Pet::STATE_MOVING;
    ASSERT_TRUE(RunUntil(
        *pet, [&] { return pet->facingLeft != c.startLeft; }, FramesIn(30000)));
    if (c.startLeft) {
      EXPECT_LT(pet->x(), c.turnAt);
      // The turn is noticed after the step that crosses the line. A healthy step is 1.25 px and a
      // tired one is half that, so the overshoot stays below 2 px.
      EXPECT_GT(pet->x(), c.turnAt - 2);
    } else {
      EXPECT_GT(pet->x(), c.turnAt);
      EXPECT_LT(pet->x(), c.turnAt + 2);
    }
    EXPECT_EQ(pet->scaleX(), pet->facingLeft ? -1 : 1);
    // It walks on the other way without a pause.
    const double turnedAt = pet->x();
    Frame(*pet, 10);
    // A walk may end within these ten frames, so the rest states are accepted too. What matters is
    // that x has moved back from the turning point.
    EXPECT_EQ(pet->petState == walking || pet->petState == Pet::STATE_IDLE ||
                  pet->petState == Pet::STATE_FATIGUE_IDLE,
              true);
    if (c.startLeft) {
      EXPECT_GT(pet->x(), turnedAt);
    } else {
      EXPECT_LT(pet->x(), turnedAt);
    }
  }
}

TEST_F(PetTest, StateEntriesStartTheirTimersAndShowTheIndicatorWhenTired) {
  struct Case {
    const char* state;
    const char* startedTimer;  // null for none
    bool indicator;
  };
  const std::vector<Case> cases = {
      {Pet::STATE_IDLE, Pet::PETTIMER_IDLE, false},
      {Pet::STATE_FATIGUE_IDLE, Pet::PETTIMER_IDLE, true},
      {Pet::STATE_EATING, Pet::PETTIMER_POOP, false},
      {Pet::STATE_POOPING, Pet::PETTIMER_FATIGUE, false},
      {Pet::STATE_FATIGUE_MOVING, Pet::PETTIMER_DEATH, true},
      {Pet::STATE_MOVING, nullptr, false},
      {Pet::STATE_FATIGUE_DYING, nullptr, false},
      {Pet::STATE_DEADONTABLE, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    auto pet = AddPet(Pet::PETTYPE_FROG, 1);
    // A pet just added already has timers running. Stopping them first means that a timer found
    // running afterwards was started by SetState.
    pet->StopTimers();
    const int updates = host.displayUpdates;
    pet->SetState(c.state);
    EXPECT_EQ(pet->petState, c.state);
    EXPECT_EQ(pet->currentAnimation, pet->animationBuffers.at(c.state));
    // The clip takes the lowest place and the indicator sits at 1, above it; the other way round
    // the clip would cover the indicator.
    EXPECT_EQ(pet->getChildIndex(pet->currentAnimation.get()), 0);
    EXPECT_EQ(host.displayUpdates, updates + 1);
    for (const auto& [key, timer] : pet->timersDict) {
      SCOPED_TRACE(key);
      const bool started = c.startedTimer != nullptr && key == c.startedTimer;
      // A tired rest starts two timers, the idle one from the table and the death one as well, so
      // hunger goes on counting while the pet stands still.
      const bool deathToo =
          key == Pet::PETTIMER_DEATH && std::string(c.state) == Pet::STATE_FATIGUE_IDLE;
      EXPECT_EQ(timer.isRunning, started || deathToo);
    }
    EXPECT_EQ(pet->fatigueIndicator->parent() == pet.get(), c.indicator);
    if (c.indicator) {
      EXPECT_EQ(pet->getChildIndex(pet->fatigueIndicator.get()), 1);
    }
  }
}

TEST_F(PetTest, ForcingTheClipRestartsItAndKeepingItLeavesItRunning) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  pet->SetState(Pet::STATE_MOVING);
  env.runFrames(5);
  auto clip = pet->currentAnimation;
  // A clip begins at frame 1, so five frames bring it to 6. Setting the same state again must
  // leave it there.
  ASSERT_EQ(clip->currentFrame(), 6);
  pet->SetState(Pet::STATE_MOVING);
  EXPECT_EQ(clip->currentFrame(), 6);
  // With false as the second argument the state changes but the clip on show stays. This is how a
  // pet can be idle while the last frame of its walk is still visible.
  pet->SetState(Pet::STATE_IDLE, false);
  EXPECT_EQ(pet->currentAnimation, clip);
  EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  // The third argument forces a restart, which showing the same clip again would not do by itself.
  pet->SetState(Pet::STATE_MOVING, true, true);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_TRUE(clip->isPlaying());
  // A clip taken off is rewound.
  env.runFrames(3);
  pet->SetState(Pet::STATE_EATING);
  // Rewinding on removal means that the clip starts from its first frame the next time its state
  // is entered.
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->parent(), nullptr);
}

TEST_F(PetTest, TheClipsAreSizedCachedGreyedAndGivenTheirSounds) {
  auto pet = AddPet(Pet::PETTYPE_TURTLE, 1);
  struct Case {
    const char* state;
    bool greyed;
    const char* sound;
    bool loops;
  };
  const std::vector<Case> cases = {
      {Pet::STATE_IDLE, false, "", false},
      {Pet::STATE_MOVING, false, Vandrelle::SOUND_PET_TURTLE_MOVE, true},
      {Pet::STATE_FATIGUE_IDLE, true, Vandrelle::SOUND_PET_FATIGUED, true},
      {Pet::STATE_FATIGUE_MOVING, true, Vandrelle::SOUND_PET_FATIGUED, true},
      {Pet::STATE_FATIGUE_DYING, true, Vandrelle::SOUND_PET_DEATH, false},
      {Pet::STATE_DEADONTABLE, true, "", false},
  };
  ASSERT_EQ(pet->animationBuffers.size(), 8u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const auto& clip = pet->animationBuffers.at(c.state);
    EXPECT_DOUBLE_EQ(clip->scaleX(), 0.2);
    EXPECT_DOUBLE_EQ(clip->scaleY(), 0.2);
    EXPECT_TRUE(clip->cacheAsBitmap());
    // The filter is expected on the tired, dying and dead clips, and must be missing from the idle
    // and walking ones.
    EXPECT_EQ(clip->filters().empty(), !c.greyed);
    EXPECT_EQ(clip->soundKey, c.sound);
    EXPECT_EQ(clip->shouldLoopSound, c.loops);
  }
}

TEST_F(PetTest, ALevelChangeOnADeadPetBringsItBackAndOnAWellOneOnlyRetunesIt) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 2);
  // Killed directly, without waiting for hunger. The level change must both clear isDead and bring
  // the idle state and its clip back.
  pet->doDeadOnTable();
  ASSERT_TRUE(pet->isDead);
  pet->SetPetLevel(3);
  EXPECT_FALSE(pet->isDead);
  EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  EXPECT_EQ(pet->currentAnimation->className(), "Pet_Mantis_Idle");

  pet->SetState(Pet::STATE_MOVING);
  pet->timersDict.at(Pet::PETTIMER_POOP).StartAndReset();
  pet->timersDict.at(Pet::PETTIMER_POOP).counterMS = 1234;
  pet->SetPetLevel(8);
  EXPECT_EQ(pet->petState, Pet::STATE_MOVING);
  // The time already counted is kept and only the duration is replaced, so the cookie comes after
  // 6500 ms in total and the 1234 ms are not lost.
  EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_POOP).counterMS, 1234u);
  EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_POOP).durationMS, 6500u);
  EXPECT_DOUBLE_EQ(pet->normalSpeed, 350);
}

TEST_F(PetTest, PausedTimersCountNothingAndRunOnAfterwards) {
  auto pet = AddPet(Pet::PETTYPE_FISH, 1);
  auto& idle = pet->timersDict.at(Pet::PETTIMER_IDLE);
  auto& poop = pet->timersDict.at(Pet::PETTIMER_POOP);
  poop.StartAndReset();
  Frame(*pet, 12);
  const uint32_t idleBefore = idle.counterMS;
  const uint32_t poopBefore = poop.counterMS;
  ASSERT_GT(idleBefore, 0u);
  pet->StopTimers();
  // The second call finds the timers already stopped. It must not overwrite the memory of which
  // ones had been running, or StartTimers would have nothing to start again.
  pet->StopTimers();  // a second pause changes nothing
  for (const auto& [key, timer] : pet->timersDict) EXPECT_FALSE(timer.isRunning) << key;
  env.clock.advance(60000);
  pet->StartTimers();
  EXPECT_TRUE(idle.isRunning);
  EXPECT_TRUE(poop.isRunning);
  // This timer was not running before the pause, so resuming must not start it.
  EXPECT_FALSE(pet->timersDict.at(Pet::PETTIMER_DEATH).isRunning);
  // Ticks the timers by hand right after the resume. If they still measured from before the pause,
  // the 60000 ms gap would be added here, far more than the idle duration of 5000 ms.
  for (auto& [key, timer] : pet->timersDict) timer.onTick();
  EXPECT_EQ(idle.counterMS, idleBefore);
  EXPECT_EQ(poop.counterMS, poopBefore);
}

TEST_F(PetTest, ResetStartsADayAfresh) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  pet->poopQuality = 9;
  pet->hasEaten = true;
  pet->isFatigued = true;
  pet->isDead = true;
  // Gives each timer a running state and a count, so that one missed by Reset would stand out.
  for (auto& [key, timer] : pet->timersDict) {
    timer.Start();
    timer.counterMS = 700;
  }
  pet->SetState(Pet::STATE_DEADONTABLE);
  pet->Reset();
  EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
  EXPECT_FALSE(pet->hasEaten);
  EXPECT_FALSE(pet->isFatigued);
  EXPECT_FALSE(pet->isDead);
  EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  for (const auto& [key, timer] : pet->timersDict) {
    SCOPED_TRACE(key);
    EXPECT_EQ(timer.counterMS, 0u);
    // The idle timer runs because Reset enters the idle state. The others stay stopped, with no
    // meal, hunger or death carried over.
    EXPECT_EQ(timer.isRunning, key == Pet::PETTIMER_IDLE);
  }
}

}  // namespace
}  // namespace game
