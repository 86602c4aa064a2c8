/*
 * Checks what sets the pet species apart: the numbers each level gives them, their clips and hit
 * boxes, and the special ways the turtle, frog and fish feed. Pets are made through Pet::CreatePet
 * for pure parameter checks, or through the fixture's AddPet when they must live on the table and
 * be stepped with Frame or RunUntil. Bugs are placed relative to the pet's origin, and the outcome
 * is read from the pet, the bug and the fake host's lists of eaten, removed and killed bugs. Tests
 * that loop over several set-ups replace the host and empty the table each time, because both are
 * shared by the whole test body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PetTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Pets/Fish.h"
#include "game/Entities/Pets/Frog.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/Pets/Turtle.h"
#include "game/Utils/Vector.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

using pettest::PetTest;

TEST_F(PetTest, EachLevelSetsTheSpeciesParameters) {
  struct Case {
    const char* kind;
    uint32_t level;
    double normalSpeed;
    double fatiguedSpeed;
    uint32_t idleMS, poopMS, fatigueMS, deathMS;
    double appetite;
    double resistance;
  };
  // Levels past 10 behave as level 10: the turtle's rows for 10 and 12 are equal, and so are the
  // fish's for 10 and 99. The tired speed is half the normal one for the mantis and frog, while
  // the turtle has its own values, such as 45 against 50 at level 5.
  const std::vector<Case> cases = {
      {Pet::PETTYPE_TURTLE, 1, 50, 25, 0, 20000, 15000, 32500, 1.2, 0.9},
      {Pet::PETTYPE_TURTLE, 5, 50, 45, 0, 20000, 22000, 40000, 1.6, 0.25},
      {Pet::PETTYPE_TURTLE, 6, 55, 50, 0, 20000, 23500, 42500, 1.7, 0},
      {Pet::PETTYPE_TURTLE, 9, 70, 65, 0, 20000, 30000, 50000, 2.5, -0.75},
      {Pet::PETTYPE_TURTLE, 10, 90, 85, 0, 20000, 35000, 60000, 3, -1},
      {Pet::PETTYPE_TURTLE, 12, 90, 85, 0, 20000, 35000, 60000, 3, -1},
      {Pet::PETTYPE_MANTIS, 0, 150, 75, 2500, 10000, 10000, 30000, 1, 1},
      {Pet::PETTYPE_MANTIS, 2, 175, 87.5, 2250, 9500, 10000, 30000, 1.1, 0.95},
      {Pet::PETTYPE_MANTIS, 8, 350, 175, 500, 6500, 10000, 30000, 1.8, 0.65},
      {Pet::PETTYPE_MANTIS, 9, 400, 200, 100, 6000, 10000, 30000, 2, 0.6},
      {Pet::PETTYPE_MANTIS, 10, 450, 225, 10, 5500, 10000, 30000, 2.5, 0.5},
      {Pet::PETTYPE_FROG, 1, 200, 100, 4000, 10000, 10000, 30000, 1.4, 1},
      {Pet::PETTYPE_FROG, 6, 200, 100, 5250, 9500, 10000, 30000, 1.9, 0.75},
      {Pet::PETTYPE_FROG, 7, 200, 100, 5500, 9400, 10000, 30000, 2, 0},
      {Pet::PETTYPE_FROG, 10, 200, 100, 7000, 8000, 10000, 30000, 2.5, 0},
      {Pet::PETTYPE_FISH, 1, 0, 0, 5000, 5000, 10000, 30000, 2, 1},
      {Pet::PETTYPE_FISH, 4, 0, 0, 5000, 5000, 10000, 30000, 3.5, 0.85},
      {Pet::PETTYPE_FISH, 10, 0, 0, 5000, 5000, 10000, 30000, 7, 0.5},
      {Pet::PETTYPE_FISH, 99, 0, 0, 5000, 5000, 10000, 30000, 7, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
    // Made at the level, and set to it from another level.
    auto made = Pet::CreatePet(c.kind, c.level);
    // Starting at level 3 makes SetPetLevel overwrite values that differ, so a parameter it forgot
    // to set would show up.
    auto changed = Pet::CreatePet(c.kind, 3);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(changed, nullptr);
    changed->SetPetLevel(c.level);
    for (const auto& pet : {made, changed}) {
      EXPECT_DOUBLE_EQ(pet->normalSpeed, c.normalSpeed);
      EXPECT_DOUBLE_EQ(pet->fatiguedSpeed, c.fatiguedSpeed);
      EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_IDLE).durationMS, c.idleMS);
      EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_POOP).durationMS, c.poopMS);
      EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_FATIGUE).durationMS, c.fatigueMS);
      EXPECT_EQ(pet->timersDict.at(Pet::PETTIMER_DEATH).durationMS, c.deathMS);
      EXPECT_DOUBLE_EQ(pet->bugAppetite, c.appetite);
    }
    // Checked on the pet made at the level only. One brought there from level 3 can keep its old
    // resistance, as the next test shows for level 1.
    EXPECT_DOUBLE_EQ(made->bugResistance, c.resistance);
  }
}

TEST_F(PetTest, LevelOneLeavesTheResistanceOfTheMantisFrogAndFish) {
  struct Case {
    const char* kind;
    double atThree;
  };
  for (const Case& c : {Case{Pet::PETTYPE_MANTIS, 0.9}, Case{Pet::PETTYPE_FROG, 0.9},
                        Case{Pet::PETTYPE_FISH, 0.9}, Case{Pet::PETTYPE_TURTLE, 0.5}}) {
    SCOPED_TRACE(c.kind);
    auto pet = Pet::CreatePet(c.kind, 3);
    EXPECT_DOUBLE_EQ(pet->bugResistance, c.atThree);
    pet->SetPetLevel(1);
    // The kinds are C strings, so one side is turned into a std::string to compare the text rather
    // than the pointers.
    const bool turtle = std::string(c.kind) == Pet::PETTYPE_TURTLE;
    // A frog made at level 1 has resistance 1, but one lowered from level 3 to level 1 stays at
    // 0.9. The turtle does get its level 1 value, going from 0.5 to 0.9.
    EXPECT_DOUBLE_EQ(pet->bugResistance, turtle ? 0.9 : c.atThree);
  }
}

TEST_F(PetTest, TheFrogsZoneAndDistasteGrowWithItsLevel) {
  struct Case {
    uint32_t level;
    double reach;
    double ignoreChance;
  };
  // The reach grows by 20 a level from 110, so level 9 has 110 + 8 * 20 = 270, and level 10 jumps
  // to 300. The chance of ignoring a bad bug climbs to 0.95 at level 9 and drops back to 0.25 at
  // level 10. Level 0 acts as level 1 and level 15 as level 10.
  const std::vector<Case> cases = {{1, 110, 0.1}, {2, 130, 0.17}, {3, 150, 0.25},
                                   {5, 190, 0.5}, {9, 270, 0.95}, {10, 300, 0.25},
                                   {0, 110, 0.1}, {15, 300, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto frog = std::dynamic_pointer_cast<Frog>(Pet::CreatePet(Pet::PETTYPE_FROG, 4));
    ASSERT_NE(frog, nullptr);
    frog->SetPetLevel(c.level);
    // The zone starts at the frog's origin and extends upward, so its top is at -reach and its
    // height is reach. The width stays 110 at these levels.
    EXPECT_EQ(frog->hitRect, (rt::Rect{0, -c.reach, 110, c.reach}));
    EXPECT_DOUBLE_EQ(frog->hitBoxEdgeDist, 110);
    EXPECT_DOUBLE_EQ(frog->badBugIgnoreChance, c.ignoreChance);
    // One hit box only, made anew.
    int boxes = 0;
    // A level change that added a new box without taking off the old one would count two here.
    for (const auto& child : frog->children()) boxes += child->name() == "hitbox" ? 1 : 0;
    EXPECT_EQ(boxes, 1);
  }
}

TEST_F(PetTest, TheSpeciesFixedParametersAndClips) {
  struct Case {
    const char* kind;
    const char* idleClip;
    double scale;
    int32_t soundFrame, removeFrame, poopFrame, startIdle, endIdle;
    bool hunts, eatsOnMove;
    rt::Rect box;  // the frog's is its level-1 zone
    std::vector<std::string> targets;
  };
  const std::vector<Case> cases = {
      {Pet::PETTYPE_TURTLE,
       "Pet_Turtle_Idle",
       0.2,
       24,
       27,
       20,
       0,
       0,
       false,
       true,
       {0, 0, 105, 30},
       {Bug::STATE_DEADONTABLE}},
      {Pet::PETTYPE_MANTIS,
       "Pet_Mantis_Idle",
       0.06,
       10,
       13,
       18,
       10,
       0,
       true,
       true,
       {20, 0, 50, 30},
       {Bug::STATE_DEADONTABLE}},
      {Pet::PETTYPE_FROG,
       "Pet_Frog_Idle",
       1,
       10,
       14,
       26,
       5,
       10,
       false,
       false,
       {0, -110, 110, 110},
       {Bug::STATE_CAPTURED, Bug::STATE_FALLING, Bug::STATE_MOVING, Bug::STATE_IDLE}},
      {Pet::PETTYPE_FISH,
       "Pet_Fish_Idle",
       1,
       30,
       34,
       67,
       0,
       0,
       true,
       true,
       {-30, -80, 60, 80},
       {Bug::STATE_DEADONTABLE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto pet = Pet::CreatePet(c.kind);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->petType, c.kind);
    EXPECT_EQ(pet->eatSoundFrame, c.soundFrame);
    EXPECT_EQ(pet->eatRemoveFrame, c.removeFrame);
    EXPECT_EQ(pet->poopOnFrame, c.poopFrame);
    EXPECT_EQ(pet->moveStartIdleFrames, c.startIdle);
    EXPECT_EQ(pet->moveEndIdleFrames, c.endIdle);
    EXPECT_EQ(pet->shouldHunt, c.hunts);
    EXPECT_EQ(pet->shouldEatOnMove, c.eatsOnMove);
    EXPECT_EQ(pet->hitRect, c.box);
    // The vectors are compared in order, so the order of the states is part of the contract. The
    // frog's list begins with the captured state, in keeping with its preference for a held bug
    // over a flying one.
    EXPECT_EQ(pet->bugTargetKeys, c.targets);
    ASSERT_NE(pet->currentAnimation, nullptr);
    EXPECT_EQ(pet->currentAnimation->className(), c.idleClip);
    EXPECT_DOUBLE_EQ(pet->currentAnimation->scaleX(), c.scale);
    // The art is long enough for the frames the pet counts on.
    const auto frames = [&](const char* state) {
      return pet->animationBuffers.at(state)->totalFrames();
    };
    // The clip must run at least one frame beyond the bite or the drop, so for the turtle's bite
    // on frame 27 it needs 28 frames or more.
    EXPECT_GE(frames(Pet::STATE_EATING), c.removeFrame + 1);
    EXPECT_GE(frames(Pet::STATE_POOPING), c.poopFrame + 1);
    for (const char* walk : {Pet::STATE_MOVING, Pet::STATE_FATIGUE_MOVING}) {
      // The walking distance is spread over the frames left after the idle ones at both ends. The
      // mantis, with 10 and 0, therefore needs more than 11 frames, or there would be hardly any
      // frames to move in.
      EXPECT_GT(frames(walk), c.startIdle + c.endIdle + 1) << walk;
    }
    for (const auto& [state, clip] : pet->animationBuffers) {
      EXPECT_FALSE(clip->className().empty()) << state;
    }
    ASSERT_NE(pet->fatigueIndicator, nullptr);
    EXPECT_EQ(pet->fatigueIndicator->className(), "Feed_Me");
    // The indicator exists from the start but hangs on no parent while the pet is well.
    EXPECT_EQ(pet->fatigueIndicator->parent(), nullptr);
  }
}

// ---- Turtle ---------------------------------------------------------------------------------

TEST_F(PetTest, TheTurtleBitesThreeBugsAtOnceAndTheFourthAtItsNextMeal) {
  // The turtle's box is 105 wide and 30 high, so the four bugs at 60 to 66 all lie in reach and
  // only the limit of three a meal can spare the last.
  auto pet = AddPet(Pet::PETTYPE_TURTLE, 1, 200);
  pet->SetFacingLeft(false);
  std::vector<std::shared_ptr<Bug>> bugs;
  for (double dx : {60, 62, 64, 66}) bugs.push_back(AddBug(Bug::BUGTYPE_FLY, 200 + dx, 420));
  Frame(*pet);
  ASSERT_EQ(host.eaten.size(), 1u);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return !host.removed.empty(); }, 60));
  // One bug was eaten in the first frame; the other two joined the meal by the time of the bite,
  // when the three are removed together.
  EXPECT_EQ(host.eaten.size(), 3u);
  EXPECT_EQ(host.removed.size(), 3u);
  EXPECT_FALSE(bugs[3]->isEaten);
  EXPECT_TRUE(host.registry.Has(bugs[3], Bug::STATE_DEADONTABLE));
  // Three flies worth 3 each at appetite 1.2 make 10.8, and the fourth brings it to 14.4.
  EXPECT_NEAR(pet->poopQuality, 3 * 3 * 1.2, 1e-9);
  EXPECT_EQ(pet->eatingBug, nullptr);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return host.removed.size() == 4; }, 120));
  EXPECT_EQ(host.removed.back(), bugs[3].get());
  EXPECT_NEAR(pet->poopQuality, 4 * 3 * 1.2, 1e-9);
}

TEST_F(PetTest, TheTurtleWalksWithoutAPause) {
  auto pet = AddPet(Pet::PETTYPE_TURTLE, 1, 200);
  // The walk starts in the very first frame: the idle duration is 0.
  Frame(*pet);
  EXPECT_EQ(pet->petState, Pet::STATE_MOVING);
  int resting = 0;
  const double start = pet->x();
  for (int i = 0; i < 200; ++i) {
    Frame(*pet);
    if (pet->petState != Pet::STATE_MOVING) ++resting;
  }
  // Resting only in the frames where a walk ends.
  EXPECT_LE(resting, 200 / 39 + 1);
  // At 50 px a second and 40 frames a second a step is 1.25 px, so 200 frames cover 250 px less
  // one step for each resting frame. The tolerance is two steps.
  EXPECT_NEAR(pet->x() - start, 200 * 50.0 / 40 - 1.25 * resting, 1.25 * 2);
}

// ---- Frog -----------------------------------------------------------------------------------

TEST_F(PetTest, TheFrogsZoneReachesUpWithItsLevel) {
  struct Case {
    uint32_t level;
    double dx;
    double dy;
    const char* bugState;
    bool eaten;
  };
  // At level 3 the zone is 110 wide and 150 high, so (60, -140) is inside, while at level 1 it is
  // only 110 high and the same bug is missed. An offset of 120 lies past the front edge and -20
  // lies behind the frog. The dead bug at -10 is inside the zone, but its state is not one the
  // frog hunts.
  const std::vector<Case> cases = {
      {3, 60, -140, Bug::STATE_CAPTURED, true},   {1, 60, -140, Bug::STATE_CAPTURED, false},
      {3, 60, -140, Bug::STATE_MOVING, true},     {3, 60, -140, Bug::STATE_FALLING, true},
      {3, 60, -140, Bug::STATE_IDLE, true},       {3, 60, -10, Bug::STATE_DEADONTABLE, false},
      {3, 120, -100, Bug::STATE_MOVING, false},   {3, -20, -100, Bug::STATE_MOVING, false},
      {10, 100, -290, Bug::STATE_CAPTURED, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.bugState + " " + std::to_string(c.dy));
    // Bugs and records left from the last case would otherwise be counted in this one, so both are
    // cleared before the pet is added.
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(Pet::PETTYPE_FROG, c.level, 300);
    auto bug = AddBug(Bug::BUGTYPE_FLY, 300 + c.dx, kTableY + c.dy, c.bugState);
    Frame(*pet);
    EXPECT_EQ(bug->isEaten, c.eaten);
    EXPECT_EQ(pet->petState, c.eaten ? Pet::STATE_EATING : Pet::STATE_IDLE);
  }
}

TEST_F(PetTest, TheFrogPrefersTheHeldBugAndTakesOnlyOne) {
  auto pet = AddPet(Pet::PETTYPE_FROG, 1, 300);
  // The flying bug is added first, so taking the held one cannot be explained by the order of
  // adding.
  auto flying = AddBug(Bug::BUGTYPE_FLY, 350, 360, Bug::STATE_MOVING);
  auto held = AddBug(Bug::BUGTYPE_BEE, 340, 350, Bug::STATE_CAPTURED);
  Frame(*pet);
  ASSERT_EQ(host.eaten.size(), 1u);
  EXPECT_EQ(pet->eatingBug, held);
  EXPECT_FALSE(flying->isEaten);
  EXPECT_TRUE(host.registry.Has(flying, Bug::STATE_MOVING));
}

TEST_F(PetTest, TheFrogsTongueReachesForTheBugUntilTheBite) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(Pet::PETTYPE_FROG, 1, 300);
    pet->SetFacingLeft(left);
    // The bug is put on the side the frog faces. Facing left it is at 300 - 60 on the table, yet
    // 60 in front in the frog's own mirrored coordinates, so both passes expect the same vector.
    const double side = left ? -1 : 1;
    auto bug = AddBug(Bug::BUGTYPE_FLY, 300 + side * 60, kTableY - 50, Bug::STATE_MOVING);
    Frame(*pet);
    ASSERT_EQ(pet->eatingBug, bug);
    const auto& eating = pet->animationBuffers.at(Pet::STATE_EATING);
    auto tongue = eating->getChildByName("frogtongue");
    ASSERT_NE(tongue, nullptr);
    // Seen in the frog's mirrored drawing the bug is always in front.
    const Vector v(60, -50);
    Vector angle = Vector::fromAngle(tongue->rotation());
    EXPECT_NEAR(angle.x, v.Normalize().x, 1e-9);
    EXPECT_NEAR(angle.y, v.Normalize().y, 1e-9);
    // The tongue is stretched by its horizontal scale: the bug at (60, -50) is about 78.1 away,
    // and that distance is divided by the base length.
    EXPECT_NEAR(tongue->scaleX(), v.length() / Frog::TONGUE_BASE_LENGTH, 1e-9);
    // The bug flies on; the tongue follows.
    bug->setPosition(300 + side * 30, kTableY - 90);
    Frame(*pet);
    // Moved to 30 in front and 90 above, the bug is about 94.9 away. Both angle and stretch must
    // be worked out anew while the meal goes on, not just at its start.
    const Vector w(30, -90);
    angle = Vector::fromAngle(tongue->rotation());
    EXPECT_NEAR(angle.x, w.Normalize().x, 1e-9);
    EXPECT_NEAR(tongue->scaleX(), w.length() / Frog::TONGUE_BASE_LENGTH, 1e-9);
  }
}

TEST_F(PetTest, TheFrogBitesABossWithoutSwallowingIt) {
  auto pet = AddPet(Pet::PETTYPE_FROG, 1, 300);
  auto boss = AddBug(Bug::BUGTYPE_FLY, 350, 350, Bug::STATE_MOVING, true);
  ASSERT_TRUE(boss->isBoss);
  // The frog is made tired by hand with its death timer running, because biting an ordinary bug
  // would cure it and stop that timer.
  pet->isFatigued = true;
  pet->timersDict.at(Pet::PETTIMER_DEATH).Start();
  pet->timersDict.at(Pet::PETTIMER_DEATH).counterMS = 777;
  const double health = boss->bossHealthCurrent;
  Frame(*pet);
  ASSERT_EQ(pet->eatingBug, boss);
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->eatingBug == nullptr; }, 40));
  // A bite costs the boss 5 health and starts a slow-down of 1000 ms. The boss is not marked as
  // eaten or removed, which is what lets the frog bite it again for a total of 10.
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, health - 5);
  ASSERT_EQ(host.bossLife.size(), 1u);
  EXPECT_DOUBLE_EQ(host.bossLife.front(), boss->getBossHealthPercent());
  ASSERT_TRUE(boss->bossSlowTimer.has_value());
  EXPECT_TRUE(boss->bossSlowTimer->isRunning);
  EXPECT_EQ(boss->bossSlowTimer->durationMS, 1000u);
  EXPECT_EQ(boss->bossSlowTimer->counterMS, 0u);
  EXPECT_FALSE(boss->isEaten);
  EXPECT_TRUE(host.removed.empty());
  // Worth nothing, and no cure.
  EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
  EXPECT_TRUE(pet->isFatigued);
  EXPECT_TRUE(pet->timersDict.at(Pet::PETTIMER_DEATH).isRunning);
  // It can be bitten again after the meal.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return host.bossLife.size() == 2; }, 80));
  EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, health - 10);
}

TEST_F(PetTest, TheMantisLeavesBossesAlone) {
  auto pet = AddPet(Pet::PETTYPE_MANTIS, 1);
  // Dead on the table at (40, 10), the bug is in the mantis's box and in a state it hunts, so
  // being a boss is the one thing that keeps it from being eaten.
  AddBug(Bug::BUGTYPE_FLY, pet->x() + 40, pet->y() + 10, Bug::STATE_DEADONTABLE, true);
  Frame(*pet, 3);
  EXPECT_TRUE(host.eaten.empty());
}

TEST_F(PetTest, TheFrogPassesBadBugsByAtItsChanceAndForGood) {
  int passed = 0;
  int taken = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    host = pettest::FakePetHost();
    table->removeChildren();
    env.log.clearRecent();
    auto pet = AddPet(Pet::PETTYPE_FROG, 10, 300);
    auto roach = AddBug(Bug::BUGTYPE_COCKROACH, 350, 360, Bug::STATE_MOVING);
    // The hunt's draw is the first after the reseed.
    env.random.reseed(seed);
    // A second generator with the same seed foretells the number the hunt will draw. The reseed
    // has to come after the pet and bug are added, so that draws made while setting up cannot
    // shift the sequence.
    rt::Random twin(seed);
    const double r = twin.next();
    Frame(*pet);
    if (r < 0.25) {
      ++passed;
      // The mark on the bug makes the decision last: a fresh draw at each later hunt would almost
      // surely end with the roach eaten within 30 frames.
      EXPECT_TRUE(roach->isIgnoredByFrog);
      EXPECT_FALSE(roach->isEaten);
      EXPECT_TRUE(env.log.recentLines().empty());
      // Passed by for good, whatever the next draws.
      Frame(*pet, 30);
      EXPECT_FALSE(roach->isEaten);
    } else {
      ++taken;
      EXPECT_TRUE(roach->isEaten);
      ASSERT_EQ(env.log.recentLines().size(), 1u);
      const std::string& line = env.log.recentLines().front();
      const std::string head = "ATE BAD BUG: ignore(";
      ASSERT_EQ(line.rfind(head, 0), 0u) << line;
      // The number is read back from the log and must equal the draw, so the line has to print it
      // with nearly full double precision.
      EXPECT_DOUBLE_EQ(std::strtod(line.c_str() + head.size(), nullptr), r);
      EXPECT_NE(line.find(") chance(0.25) isignored(false)"), std::string::npos) << line;
      // At level 10 a bad bug costs the frog nothing.
      ASSERT_TRUE(RunUntil(
          *pet, [&] { return pet->petState != Pet::STATE_EATING; }, 40));
      // Resistance is 0 at level 10, so the cockroach's negative worth is multiplied away: no
      // penalty, no fatigue and no change to the cookie.
      EXPECT_FALSE(pet->isFatigued);
      EXPECT_DOUBLE_EQ(pet->poopQuality, 0);
    }
  }
  // With a chance of 0.25 about 10 of the 40 seeds should be passed by. These checks make sure
  // that both branches above really ran.
  EXPECT_GT(passed, 0);
  EXPECT_GT(taken, passed);
}

TEST_F(PetTest, TheFrogEatsAGoldenCricketOnlyWhenItIsHeldOrFalling) {
  struct Case {
    const char* state;
    bool eaten;
  };
  // Moving and idle are states the frog hunts in other bugs, so the cricket is an exception by
  // type. It lies inside the level 1 zone each time, which leaves its state as the deciding
  // factor.
  for (const Case& c : {Case{Bug::STATE_MOVING, false}, Case{Bug::STATE_IDLE, false},
                        Case{Bug::STATE_CAPTURED, true}, Case{Bug::STATE_FALLING, true}}) {
    SCOPED_TRACE(c.state);
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(Pet::PETTYPE_FROG, 1, 300);
    auto cricket = AddBug(Bug::BUGTYPE_GOLDENCRICKET, 350, 360, c.state);
    Frame(*pet);
    EXPECT_EQ(cricket->isEaten, c.eaten);
  }
}

// ---- Fish -----------------------------------------------------------------------------------

TEST_F(PetTest, ABugFallingThroughTheRimIsCaughtThereAndEatenByTheFish) {
  // The fish's box runs from 30 left to 30 right of its origin, so the bug at 310 falls through it
  // and the one at 360 misses.
  auto fish = AddPet(Pet::PETTYPE_FISH, 1, 300);
  auto bug = AddBug(Bug::BUGTYPE_FLY, 310, 380, Bug::STATE_FALLING);
  auto outside = AddBug(Bug::BUGTYPE_BEE, 360, 380, Bug::STATE_FALLING);
  Frame(*fish);
  ASSERT_EQ(host.killed.size(), 1u);
  EXPECT_EQ(host.killed.front(), bug.get());
  EXPECT_TRUE(bug->isClaimed);
  EXPECT_TRUE(host.registry.Has(bug, Bug::STATE_DEADONTABLE));
  EXPECT_DOUBLE_EQ(bug->x(), 310);
  // The caught bug keeps its x but is moved to 20 below the top of the box, which is 80 high.
  EXPECT_DOUBLE_EQ(bug->y(), kTableY - 80 + 20);
  EXPECT_FALSE(outside->isClaimed);
  // The catch turns the bug from falling to dead on the table, the state the fish hunts. It must
  // happen before the hunt within the frame, or the meal would start a frame later.
  EXPECT_FALSE(outside->isEaten);
  // Caught and eaten in the same frame.
  EXPECT_EQ(fish->eatingBug, bug);
  EXPECT_EQ(fish->petState, Pet::STATE_EATING);
}

TEST_F(PetTest, OnlyTheFishEatsAClaimedBug) {
  for (const char* kind : {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE, Pet::PETTYPE_FISH}) {
    SCOPED_TRACE(kind);
    host = pettest::FakePetHost();
    table->removeChildren();
    auto pet = AddPet(kind, 1, 300);
    const bool fish = std::string(kind) == Pet::PETTYPE_FISH;
    auto bug = AddBug(Bug::BUGTYPE_FLY, fish ? 300 : 350, fish ? 360 : 420);
    bug->isClaimed = true;
    // Proves that the bug is in reach, so that a refusal can only come from the claim. The fish
    // needs another spot because its box lies above the table line.
    ASSERT_TRUE(pet->HitBoxContains(*bug));
    Frame(*pet);
    EXPECT_EQ(bug->isEaten, fish);
  }
}

TEST_F(PetTest, TheFishAlwaysFacesRightAndThrowsItsCookieWithinFiveDegrees) {
  auto pet = AddPet(Pet::PETTYPE_FISH, 1, 300);
  pet->SetFacingLeft(true);
  pet->SetWillFaceLeftOnMove(true);
  EXPECT_FALSE(pet->facingLeft);
  EXPECT_FALSE(pet->willFaceLeftOnMove);
  EXPECT_DOUBLE_EQ(pet->scaleX(), 1);
  // The throw is centred on -70 degrees with length 60, about (20.5, -56.4), which is up and to
  // the right. The length stays fixed and only the angle varies.
  const Vector base = Vector::fromAngle(-70, 60);
  bool turned = false;
  for (int i = 0; i < 50; ++i) {
    auto cookie = pet->MakePoop();
    ASSERT_NE(cookie, nullptr);
    EXPECT_NEAR(cookie->moveVector.length(), 60, 1e-9);
    const double between = cookie->moveVector.AngleBetween(base);
    EXPECT_LE(between, 5 + 1e-9);
    turned = turned || between > 0.5;
  }
  // One throw may fall close to the centre by chance, so the spread is judged over 50: at least
  // one must be more than half a degree off.
  EXPECT_TRUE(turned);
}

TEST_F(PetTest, TheFishOnlySwaysWhenItWalks) {
  auto pet = AddPet(Pet::PETTYPE_FISH, 1, 300);
  // The fish rests for 5000 ms before it walks, so a limit of 6000 ms leaves room for the walk to
  // begin.
  ASSERT_TRUE(RunUntil(
      *pet, [&] { return pet->petState == Pet::STATE_MOVING; }, FramesIn(6000)));
  Frame(*pet, 60);
  EXPECT_DOUBLE_EQ(pet->x(), 300);
  EXPECT_FALSE(pet->facingLeft);
}

}  // namespace
}  // namespace game
