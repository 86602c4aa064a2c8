/*
 * Checks the records for sticks and pets: which kind keys the factories accept, what values a new
 * record starts with, and how out-of-range fuel and levels are pulled back into range. Most tests
 * build records without the game fixture. The last one uses it because it starts pet timers, then
 * changes the level to see which pets are revived. Both factories return null for an unknown key,
 * so tests assert the pointer before reading through it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Pets/Pet.h"

namespace game {
namespace {

// Fuel is used either by the click or by the tick while held down. In the table the boomstick pays
// 1 per click, the normal stick pays nothing, and the others pay 1 per tick.
struct StickKindCase {
  const char* kind;
  double fuelTotal;
  double fuelPerClick;
  double fuelPerDownTick;
  double bossDamage;
};

TEST(ChopStickRecordTest, CreateSticksMakesEachKindWithItsFuelAndBossDamage) {
  const std::vector<StickKindCase> cases = {
      {ChopStick::STICKTYPE_NORMAL, 100, 0, 0, 5},
      {ChopStick::STICKTYPE_SHOCKSTICK, 20, 0, 1, 5},
      {ChopStick::STICKTYPE_BOOMSTICK, 25, 1, 0, 5},
      {ChopStick::STICKTYPE_STICKYSTICK, 20, 0, 1, 0},
      {ChopStick::STICKTYPE_DIMMAKSTICK, 15, 0, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // With no ratio given the stick starts full, so current fuel equals the total and the ratio is
    // 1.
    auto stick = ChopStick::CreateSticks(c.kind);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->stickType, c.kind);
    EXPECT_DOUBLE_EQ(stick->fuelTotal, c.fuelTotal);
    EXPECT_DOUBLE_EQ(stick->fuelCurrent, c.fuelTotal);
    EXPECT_DOUBLE_EQ(stick->fuelPerClick, c.fuelPerClick);
    EXPECT_DOUBLE_EQ(stick->fuelPerDownTick, c.fuelPerDownTick);
    EXPECT_DOUBLE_EQ(stick->bossDamage, c.bossDamage);
    EXPECT_EQ(stick->stickQuantity, 1);
    EXPECT_DOUBLE_EQ(stick->getFuelCurrentRatio(), 1.0);
    EXPECT_TRUE(ChopStick::IsStickType(c.kind));
  }
}

TEST(ChopStickRecordTest, CreateSticksMakesNothingForOtherKeys) {
  // Keys must match exactly: a different case or a trailing space is refused, and so is a pet's
  // key. CreateSticks and IsStickType have to agree on each of them.
  for (const char* key : {"", "Normal", "dimmakstick", "turtle", "shockstick "}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(ChopStick::CreateSticks(key), nullptr);
    EXPECT_FALSE(ChopStick::IsStickType(key));
  }
}

TEST(ChopStickRecordTest, FuelRatioIsClampedBetweenEmptyAndFull) {
  struct Case {
    double ratio;
    double fuel;
  };
  // The ratio is clamped to 0 through 1 and then scaled by the shockstick's total of 20, so 0.05
  // gives 1, -0.3 gives 0 and 1.7 gives 20. NaN must count as full. It compares false with every
  // bound, so an ordinary pair of range checks would let it through into the fuel.
  const std::vector<Case> cases = {{0.5, 10},
                                   {0.05, 1},
                                   {0, 0},
                                   {-0.3, 0},
                                   {1.7, 20},
                                   {1, 20},
                                   {std::numeric_limits<double>::infinity(), 20},
                                   {std::numeric_limits<double>::quiet_NaN(), 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    auto stick = ChopStick::CreateSticks(ChopStick::STICKTYPE_SHOCKSTICK, c.ratio);
    ASSERT_NE(stick, nullptr);
    EXPECT_DOUBLE_EQ(stick->fuelCurrent, c.fuel);
    EXPECT_DOUBLE_EQ(stick->getFuelCurrentRatio(), c.fuel / 20);
  }
}

TEST(PetRecordTest, CreatePetMakesTheFourKindsIdleAndNothingElse) {
  for (const char* kind :
       {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE, Pet::PETTYPE_FROG, Pet::PETTYPE_FISH}) {
    SCOPED_TRACE(kind);
    // A level inside the range is kept as asked; the factory also works without one, as the
    // refused keys below show.
    auto pet = Pet::CreatePet(kind, 4);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->petType, kind);
    EXPECT_EQ(pet->petLevel, 4u);
    EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
    EXPECT_FALSE(pet->isFatigued);
    EXPECT_FALSE(pet->isDead);
    EXPECT_TRUE(Pet::IsPetType(kind));
  }
  for (const char* key : {"", "Turtle", "normal", "bee"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Pet::CreatePet(key), nullptr);
    EXPECT_FALSE(Pet::IsPetType(key));
  }
}

// Without a runtime, as the progress record makes them: nothing reads a clock yet.
TEST(PetRecordTest, NewPetsHaveTheirFourTimersStopped) {
  for (const char* kind :
       {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE, Pet::PETTYPE_FROG, Pet::PETTYPE_FISH}) {
    SCOPED_TRACE(kind);
    auto pet = Pet::CreatePet(kind, 5);
    ASSERT_NE(pet, nullptr);
    ASSERT_EQ(pet->timersDict.size(), 4u);
    for (const char* key :
         {Pet::PETTIMER_IDLE, Pet::PETTIMER_POOP, Pet::PETTIMER_FATIGUE, Pet::PETTIMER_DEATH}) {
      SCOPED_TRACE(key);
      // Asserted first because at() throws on a missing key, which would end the test with a less
      // useful message.
      ASSERT_EQ(pet->timersDict.count(key), 1u);
      EXPECT_FALSE(pet->timersDict.at(key).isRunning);
      EXPECT_EQ(pet->timersDict.at(key).counterMS, 0u);
    }
    EXPECT_EQ(pet->petState, Pet::STATE_IDLE);
  }
}

TEST(PetRecordTest, LevelsAreKeptBetweenOneAndTheTop) {
  // The range is 1 to 10: 0 becomes 1, 12 becomes 10, and the largest uint32 also gives 10, so it
  // must not wrap on the way. Creation and SetPetLevel have to apply the same limits.
  const std::vector<std::pair<uint32_t, uint32_t>> cases = {
      {0, 1}, {1, 1}, {7, 7}, {10, 10}, {12, 10}, {std::numeric_limits<uint32_t>::max(), 10}};
  for (const auto& [asked, kept] : cases) {
    SCOPED_TRACE(asked);
    auto pet = Pet::CreatePet(Pet::PETTYPE_MANTIS, asked);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->petLevel, kept);
    pet->SetPetLevel(asked);
    EXPECT_EQ(pet->petLevel, kept);
  }
}

class PetRevivalTest : public gametest::GameTest {};

TEST_F(PetRevivalTest, ALevelChangeBringsAFatiguedOrDeadPetBack) {
  struct Case {
    const char* state;
    bool fatigued;
    bool dead;
    const char* revived;
  };
  // Revival hangs on the two flags, not on the state: a pet in the dying state with neither flag
  // set is left alone, as is one that is eating. A revived pet goes to idle, except that one in
  // the fatigued moving state carries on moving.
  const std::vector<Case> cases = {
      {Pet::STATE_FATIGUE_IDLE, true, false, Pet::STATE_IDLE},
      {Pet::STATE_FATIGUE_MOVING, true, false, Pet::STATE_MOVING},
      {Pet::STATE_FATIGUE_DYING, false, false, Pet::STATE_FATIGUE_DYING},
      {Pet::STATE_FATIGUE_DYING, true, false, Pet::STATE_IDLE},
      {Pet::STATE_DEADONTABLE, false, true, Pet::STATE_IDLE},
      {Pet::STATE_EATING, false, false, Pet::STATE_EATING},
      {Pet::STATE_EATING, true, false, Pet::STATE_IDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.fatigued ? " fatigued" : "") + (c.dead ? " dead" : ""));
    auto pet = Pet::CreatePet(Pet::PETTYPE_FROG, 2);
    ASSERT_NE(pet, nullptr);
    // The state is set before the flags, so each case's flags stand whatever SetState does to
    // them.
    pet->SetState(c.state);
    pet->isFatigued = c.fatigued;
    pet->isDead = c.dead;
    for (const char* key : {Pet::PETTIMER_FATIGUE, Pet::PETTIMER_DEATH}) {
      pet->timersDict.at(key).Start();
      // A counter other than zero lets the checks below tell a timer that was reset from one that
      // was merely stopped or left untouched.
      pet->timersDict.at(key).counterMS = 4000;
    }
    pet->SetPetLevel(3);
    EXPECT_EQ(pet->petLevel, 3u);
    EXPECT_EQ(pet->petState, c.revived);
    EXPECT_FALSE(pet->isFatigued);
    EXPECT_FALSE(pet->isDead);
    // For a revived pet both timers must be stopped and back at 0, or old fatigue time would count
    // against it. Otherwise a level change must not disturb them: they still run and still show
    // 4000.
    const bool revived = c.fatigued || c.dead;
    for (const char* key : {Pet::PETTIMER_FATIGUE, Pet::PETTIMER_DEATH}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(pet->timersDict.at(key).isRunning, !revived);
      EXPECT_EQ(pet->timersDict.at(key).counterMS, revived ? 0u : 4000u);
    }
  }
}

}  // namespace
}  // namespace game
