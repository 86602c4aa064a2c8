/*
 * Checks a player's progress record: its coin banks, scores, kill counts, pet and stick
 * inventories, its one-line state text and its saved JSON. Two builders supply most of the larger
 * records: a new game, and a mid-campaign game that starts from it and adds more. Tests then
 * change a record through its own methods, copy it with UpdatePlayerData or pass it through toJSON
 * and fromJSON, and compare the fields or the whole state text. Counts are unsigned 32-bit, so
 * several expected values are what remains after wrapping, while pet levels are held between 1 and
 * 10.
 */
#include "game/Entities/PlayerData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

// The highest value a count can hold: one more wraps to 0, and taking 1 from 0 lands here.
constexpr uint32_t kMaxU32 = std::numeric_limits<uint32_t>::max();

// Pet revivals read the clock, so every record test runs in a headless runtime.
class PlayerDataTest : public gametest::GameTest {
 protected:
  // The controller's new game.
  static PlayerData NewGame() {
    PlayerData record;
    record.currentLevelIndex = 0;
    record.atShop = false;
    record.addPetType(Pet::PETTYPE_TURTLE, 1);
    record.addStickType(ChopStick::STICKTYPE_NORMAL);
    // One call credits the current, level and total banks alike, which is why the new game's state
    // text shows 15 three times.
    record.EarnCoins(15);
    return record;
  }

  // A record in the middle of a campaign, touching every saved field.
  static PlayerData MidCampaign() {
    // The additions below build on what the new game already owns, so the final figures are sums
    // and not the arguments seen here.
    PlayerData record = NewGame();
    record.currentLevelIndex = 6;
    record.atShop = true;
    record.EarnCoins(1234);
    // Spending touches only the current bank: 15 + 1234 - 200 leaves 1049 there, while the level
    // and total banks stay at 1249.
    record.SpendCoins(200);
    record.currentLevelScore = 777;
    record.totalScore = 98765;
    // This sum and the boss kills on the next line are set by hand to nonzero values. They are not
    // part of the saved text, so a load must bring them back as 0.
    record.currentLevelPetLevelSum = 9;
    record.currentLevelBossKills = 2;
    // The turtle is already owned at level 1, so this raises it to 5 instead of setting it to 4.
    record.addPetType(Pet::PETTYPE_TURTLE, 4);
    record.addPetType(Pet::PETTYPE_FROG, 7);
    // The ratio is 0.65; the .0 matters, since 13 / 20 in whole numbers would give an empty stick.
    record.addStickType(ChopStick::STICKTYPE_SHOCKSTICK, 13.0 / 20, 3);
    record.addStickType(ChopStick::STICKTYPE_DIMMAKSTICK, 0.1, 2);
    record.addKilledBug("fly", 12);
    record.addKilledBug("cockroach", 5);
    // Without a count one kill is added.
    record.addKilledBug("goldencricket");
    return record;
  }
};

// Pins the text character by character. The digit before a pet's letters follows its condition, 1
// for an idle pet and 2 for one not owned, and the number after them is its level. The normal
// stick is owned here but has no place in the text.
TEST_F(PlayerDataTest, TheNewGameStateTextReadsAsTheTrackerExpects) {
  EXPECT_EQ(NewGame().toString(), "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0");
}

TEST_F(PlayerDataTest, TheStateTextShowsEveryFieldInItsPlace) {
  PlayerData record = MidCampaign();
  // The state is set after the pet was added, because adding to an owned pet puts it back to idle.
  // A fatigued turtle at level 5 then reads as 3T5.
  record.petInventory.at(Pet::PETTYPE_TURTLE)->SetState(Pet::STATE_FATIGUE_MOVING);
  // A pet dead on the table still shows its level, so this fish reads as 4Fi2.
  record.addPetType(Pet::PETTYPE_FISH, 2)->SetState(Pet::STATE_DEADONTABLE);
  record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, 4);
  EXPECT_EQ(record.toString(),
            "L6S1|C1049|LC1249|TC1249|LS777|TS98765|BK2|2M0,3T5,4Fi2,1Fr7|Sh3,St0,B4,D2");
}

TEST_F(PlayerDataTest, ANewRecordCountsNoKillsOfTheSevenBugKinds) {
  const PlayerData record;
  // The whole map is compared, so a missing kind or an extra one fails as well as a nonzero count.
  // The kinds are present with 0 from the start.
  const std::map<std::string, uint32_t> expected = {
      {"bee", 0},     {"fly", 0},       {"ladybug", 0},      {"dragonfly", 0},
      {"firefly", 0}, {"cockroach", 0}, {"goldencricket", 0}};
  EXPECT_EQ(record.bugsKilled, expected);
  EXPECT_EQ(record.getTotalKilledBugs(), 0u);
  EXPECT_TRUE(record.chopstickInventory.empty());
  EXPECT_TRUE(record.petInventory.empty());
}

TEST_F(PlayerDataTest, CoinsAreEarnedIntoThreeBanksAndSpentFromOneWithWrapping) {
  PlayerData record;
  record.EarnCoins(40);
  record.SpendCoins(15);
  EXPECT_EQ(record.GetCurrentCoins(), 25u);
  EXPECT_EQ(record.GetCurrentLevelCoins(), 40u);
  EXPECT_EQ(record.totalCoinsEarned, 40u);
  EXPECT_TRUE(record.CheckCoinBalance(25));
  EXPECT_FALSE(record.CheckCoinBalance(26));
  // SpendCoins does not check the balance: 25 - 26 wraps to the highest 32-bit value. Callers that
  // must not overdraw have to ask CheckCoinBalance first.
  record.SpendCoins(26);
  EXPECT_EQ(record.GetCurrentCoins(), kMaxU32);
  record.EarnCoins(3);
  // Three more coins carry the bank over the top again, since 25 - 26 + 3 is 2. The level bank had
  // no debt and simply goes from 40 to 43.
  EXPECT_EQ(record.GetCurrentCoins(), 2u);
  EXPECT_EQ(record.GetCurrentLevelCoins(), 43u);
}

TEST_F(PlayerDataTest, KillsAddUpByKindAndBossKillsByDay) {
  PlayerData record;
  record.addKilledBug("fly");
  record.addKilledBug("fly", 4);
  // A kind outside the seven known ones gets its own count and is part of the total, 5 + 2 = 7.
  record.addKilledBug("moth", 2);
  record.addKilledBoss();
  record.addKilledBoss(2);
  EXPECT_EQ(record.getKilledBugs("fly"), 5u);
  EXPECT_EQ(record.getKilledBugs("moth"), 2u);
  // Asking for a kind that was never killed gives 0.
  EXPECT_EQ(record.getKilledBugs("wasp"), 0u);
  EXPECT_EQ(record.getTotalKilledBugs(), 7u);
  EXPECT_EQ(record.GetCurrentLevelBossKills(), 3u);
  record.ResetLevelStats();
  EXPECT_EQ(record.getKilledBugs("fly"), 0u);
  // The level reset zeroes the fly count but leaves this added kind alone, so a count outside the
  // seven outlives the day.
  EXPECT_EQ(record.getKilledBugs("moth"), 2u);
  EXPECT_EQ(record.GetCurrentLevelBossKills(), 0u);
}

// One day to score: what the record holds before scoring and what it must hold after. States are
// set once the pets exist, so a kind named in them must also be among the pets.
struct ScoreCase {
  const char* name;
  uint32_t coins;
  std::vector<std::pair<const char*, uint32_t>> pets;
  std::map<std::string, std::string> states;
  uint32_t bosses;
  uint32_t petSum;
  uint32_t score;
};

// The cases follow coins times the sum of living pet levels and boss kills, with a factor of 1
// when both are 0. Two pets of levels 3 and 2 with one boss give 40 * (5 + 1) = 240, and an empty
// table still scores its 25 coins. A dying pet counts as living, one dead on the table does not:
// 10 * (2 + 4) = 60. For the wrap, 2^31 * 3 is 2^32 + 2^31, of which 2^31 remains.
TEST_F(PlayerDataTest, TheDayScoresItsCoinsTimesLivingPetLevelsAndBosses) {
  const std::vector<ScoreCase> cases = {
      {"two pets and a boss", 40, {{"turtle", 3}, {"mantis", 2}}, {}, 1, 5, 240},
      {"no coins", 0, {{"turtle", 9}, {"frog", 4}}, {}, 3, 13, 0},
      {"nothing alive", 25, {{"turtle", 3}}, {{"turtle", "deadontable"}}, 0, 0, 25},
      {"nobody at all", 25, {}, {}, 0, 0, 25},
      {"fatigued and dying pets count",
       10,
       {{"mantis", 2}, {"frog", 4}, {"fish", 6}},
       {{"mantis", "fatigueidle"}, {"frog", "fatiguedying"}, {"fish", "deadontable"}},
       0,
       6,
       60},
      {"wraps at 32 bits", 0x80000000u, {{"turtle", 3}}, {}, 0, 3, 0x80000000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerData record;
    for (const auto& [kind, level] : c.pets) record.addPetType(kind, static_cast<int32_t>(level));
    // at() throws for a kind the record lacks, so a mistyped case fails instead of passing
    // unnoticed.
    for (const auto& [kind, state] : c.states) record.petInventory.at(kind)->SetState(state);
    record.EarnCoins(c.coins);
    record.addKilledBoss(c.bosses);
    // A nonzero start shows that the day's score is added to the total and does not replace it.
    record.totalScore = 100;
    record.CalculateLevelScore();
    EXPECT_EQ(record.GetCurrentLevelPetLevelSum(), c.petSum);
    EXPECT_EQ(record.GetCurrentLevelScore(), c.score);
    EXPECT_EQ(record.GetTotalScore(), 100u + c.score);
    // Once scored, the day keeps its score.
    record.CalculateLevelScore();
    EXPECT_EQ(record.GetCurrentLevelScore(), c.score);
    // A second call must not add the day again, so the total rises by the score once however often
    // scoring runs.
    EXPECT_EQ(record.GetTotalScore(), 100u + c.score);
  }
}

// Only the two plain fatigue states give the fatigued frame. A pet in the fatigue-dying state
// already shows the dead frame, although the day's scoring still counts its level.
TEST_F(PlayerDataTest, TheTokenFrameShowsThePetsCondition) {
  const std::vector<std::pair<const char*, uint32_t>> cases = {
      {Pet::STATE_IDLE, Pet::PET_TOKEN_IDLE_FRAME},
      {Pet::STATE_MOVING, Pet::PET_TOKEN_IDLE_FRAME},
      {Pet::STATE_EATING, Pet::PET_TOKEN_IDLE_FRAME},
      {Pet::STATE_POOPING, Pet::PET_TOKEN_IDLE_FRAME},
      {Pet::STATE_FATIGUE_IDLE, Pet::PET_TOKEN_FATIGUED_FRAME},
      {Pet::STATE_FATIGUE_MOVING, Pet::PET_TOKEN_FATIGUED_FRAME},
      {Pet::STATE_FATIGUE_DYING, Pet::PET_TOKEN_DEAD_FRAME},
      {Pet::STATE_DEADONTABLE, Pet::PET_TOKEN_DEAD_FRAME},
  };
  for (const auto& [state, frame] : cases) {
    SCOPED_TRACE(state);
    PlayerData record;
    record.addPetType(Pet::PETTYPE_MANTIS)->SetState(state);
    EXPECT_EQ(record.getPetTokenFrame(Pet::PETTYPE_MANTIS), frame);
    // The frog was never added, and a kind without a pet has a frame of its own, distinct from the
    // dead one.
    EXPECT_EQ(record.getPetTokenFrame(Pet::PETTYPE_FROG), Pet::PET_TOKEN_UNOWNED_FRAME);
  }
}

TEST_F(PlayerDataTest, AnOwnedStickKindGainsQuantityAndKeepsItsFuel) {
  PlayerData record;
  record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 0.6, 2);
  // The quantities add up to 5, but the second fuel ratio of 0.2 is dropped and the first, 0.6,
  // stays.
  record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 0.2, 3);
  EXPECT_EQ(record.getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), 5);
  EXPECT_DOUBLE_EQ(
      record.chopstickInventory.at(ChopStick::STICKTYPE_BOOMSTICK)->getFuelCurrentRatio(), 0.6);
  // An unknown stick kind is ignored: no entry appears and its quantity reads as 0.
  record.addStickType("laserstick");
  EXPECT_EQ(record.chopstickInventory.size(), 1u);
  EXPECT_EQ(record.getStickQuantity("laserstick"), 0);
  // Removing a kind that is not owned does nothing. Removing an owned one takes out the whole
  // entry, here all five sticks, and not one stick at a time.
  record.removeStickType(ChopStick::STICKTYPE_SHOCKSTICK);
  record.removeStickType(ChopStick::STICKTYPE_BOOMSTICK, 0.5);
  EXPECT_TRUE(record.chopstickInventory.empty());
  EXPECT_EQ(record.getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), 0);
}

// Stick counts are unsigned 32-bit like every count of the record: 2^31 and more survive a load,
// a save and the load after it, show as themselves in the state text and wrap only past 2^32.
TEST_F(PlayerDataTest, StickCountsOfTwoToThe31AndMoreSurviveSaveAndLoad) {
  // The values sit on both sides of the signed limit, then well above it and at the very top. A
  // signed 32-bit step anywhere on the way would turn the last three negative.
  for (const uint32_t held : {2147483647u, 2147483648u, 3000000000u, kMaxU32}) {
    SCOPED_TRACE(held);
    const std::string saved = R"({"sticks": {"shockstick": {"stickQuantity": )" +
                              std::to_string(held) + R"(, "stickCharge": 0.5}}})";
    auto first = PlayerData::fromJSON(saved);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), held);
    const auto again = PlayerData::fromJSON(first->toJSON());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), held);
    // Reads the number in the text itself, because a negative number would wrap back on load and
    // the checks above would not notice it.
    EXPECT_EQ(nlohmann::json::parse(again->toJSON())["sticks"]["shockstick"]["stickQuantity"],
              held);
    // The bar before and the comma after make the search match the complete number, not just its
    // first digits.
    EXPECT_NE(again->toString().find("|Sh" + std::to_string(held) + ","), std::string::npos);
    // Copying between records is a separate path from saving, so it has to carry the large counts
    // too.
    PlayerData copy;
    copy.UpdatePlayerData(*again);
    EXPECT_EQ(copy.getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), held);
  }
  PlayerData record;
  record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, kMaxU32);
  // 2^32 - 1 + 3 is 2^32 + 2, which leaves 2.
  record.addStickType(ChopStick::STICKTYPE_BOOMSTICK, 1, 3);
  EXPECT_EQ(record.getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), 2u);
}

TEST_F(PlayerDataTest, AddingToAnOwnedPetRaisesItsLevelWithinBoundsAndRevivesIt) {
  struct Case {
    int32_t start;
    int32_t added;
    int32_t level;
  };
  // A sum below 0 wraps to a huge level, which the bounds hold at the top.
  const std::vector<Case> cases = {{9, 3, 10}, {2, 1, 3}, {5, -4, 1}, {5, -5, 1}, {5, -6, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.added));
    PlayerData record;
    auto pet = record.addPetType(Pet::PETTYPE_TURTLE, c.start);
    ASSERT_NE(pet, nullptr);
    pet->SetState(Pet::STATE_DEADONTABLE);
    pet->isDead = true;
    // The same object comes back, so pointers to an owned pet held elsewhere stay good when its
    // level rises.
    EXPECT_EQ(record.addPetType(Pet::PETTYPE_TURTLE, c.added), pet);
    EXPECT_EQ(record.getPetLevel(Pet::PETTYPE_TURTLE), c.level);
    EXPECT_EQ(record.getPetState(Pet::PETTYPE_TURTLE), Pet::STATE_IDLE);
  }
  PlayerData record;
  // An unknown kind gives null and leaves the inventory as it was. Its level then reads as 0 and
  // its state as empty text, without an error.
  EXPECT_EQ(record.addPetType("dog"), nullptr);
  EXPECT_TRUE(record.petInventory.empty());
  EXPECT_EQ(record.getPetLevel("dog"), 0);
  EXPECT_EQ(record.getPetState("dog"), "");
  // The upper bound holds for a newly made pet as well, so 12 becomes 10.
  record.addPetType(Pet::PETTYPE_FISH, 12);
  EXPECT_EQ(record.getPetLevel(Pet::PETTYPE_FISH), 10);
  record.removePetType(Pet::PETTYPE_FISH);
  EXPECT_TRUE(record.petInventory.empty());
}

TEST_F(PlayerDataTest, UpdateTakesOverProgressWithFreshObjectsAndAddsTheKills) {
  PlayerData source = MidCampaign();
  source.petInventory.at(Pet::PETTYPE_FROG)->SetState(Pet::STATE_FATIGUE_IDLE);
  PlayerData copy;
  copy.addKilledBug("fly", 1);
  // The source does not own this stick. The inventory sizes compared below show that the update
  // replaces the inventory and does not merge the two.
  copy.addStickType(ChopStick::STICKTYPE_STICKYSTICK);
  copy.UpdatePlayerData(source);
  // The second update tells the two rules apart: replaced fields stay equal to the source, while
  // kills are added once more.
  copy.UpdatePlayerData(source);

  EXPECT_EQ(copy.currentCoinBank, source.currentCoinBank);
  EXPECT_EQ(copy.totalCoinsEarned, source.totalCoinsEarned);
  EXPECT_EQ(copy.currentLevelCoinBank, source.currentLevelCoinBank);
  EXPECT_EQ(copy.currentLevelIndex, source.currentLevelIndex);
  EXPECT_EQ(copy.atShop, source.atShop);
  EXPECT_EQ(copy.currentLevelScore, source.currentLevelScore);
  EXPECT_EQ(copy.totalScore, source.totalScore);
  EXPECT_EQ(copy.currentLevelPetLevelSum, source.currentLevelPetLevelSum);
  EXPECT_EQ(copy.currentLevelBossKills, source.currentLevelBossKills);
  for (const auto& [kind, count] : source.bugsKilled) {
    // Flies come to 1 + 2 * 12 = 25, the one being the kill the copy had before the updates.
    EXPECT_EQ(copy.getKilledBugs(kind), 2 * count + (kind == "fly" ? 1u : 0u)) << kind;
  }

  ASSERT_EQ(copy.chopstickInventory.size(), source.chopstickInventory.size());
  for (const auto& [kind, stick] : source.chopstickInventory) {
    SCOPED_TRACE(kind);
    const auto& taken = copy.chopstickInventory.at(kind);
    // The stick must be a new object, since a shared one would let a change in one record show up
    // in the other.
    EXPECT_NE(taken, stick);
    EXPECT_EQ(taken->stickQuantity, stick->stickQuantity);
    EXPECT_DOUBLE_EQ(taken->getFuelCurrentRatio(), stick->getFuelCurrentRatio());
  }
  ASSERT_EQ(copy.petInventory.size(), source.petInventory.size());
  for (const auto& [kind, pet] : source.petInventory) {
    SCOPED_TRACE(kind);
    const auto& taken = copy.petInventory.at(kind);
    EXPECT_NE(taken, pet);
    EXPECT_EQ(taken->petLevel, pet->petLevel);
    // The level is taken over but the condition is not: the frog is fatigued in the source and
    // idle in the copy.
    EXPECT_EQ(taken->petState, Pet::STATE_IDLE);
  }
}

TEST_F(PlayerDataTest, ARecordMayTakeOverItsOwnProgress) {
  PlayerData record = MidCampaign();
  // Source and target are the same object here. An update that emptied its inventories before
  // reading the source would lose the sticks and pets; they must survive, while the 12 flies are
  // added to themselves.
  record.UpdatePlayerData(record);
  EXPECT_EQ(record.getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK), 3);
  EXPECT_EQ(record.getPetLevel(Pet::PETTYPE_FROG), 7);
  EXPECT_EQ(record.getKilledBugs("fly"), 24u);
}

TEST_F(PlayerDataTest, TheSavedTextReadsBackToTheSameProgress) {
  const PlayerData saved = MidCampaign();
  const auto loaded = PlayerData::fromJSON(saved.toJSON());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->currentCoinBank, saved.currentCoinBank);
  EXPECT_EQ(loaded->totalCoinsEarned, saved.totalCoinsEarned);
  EXPECT_EQ(loaded->currentLevelCoinBank, saved.currentLevelCoinBank);
  EXPECT_EQ(loaded->currentLevelScore, saved.currentLevelScore);
  EXPECT_EQ(loaded->totalScore, saved.totalScore);
  EXPECT_EQ(loaded->currentLevelIndex, saved.currentLevelIndex);
  EXPECT_EQ(loaded->atShop, saved.atShop);
  EXPECT_EQ(loaded->bugsKilled, saved.bugsKilled);
  // The pet level sum and boss kills are not saved, so they start at 0 although the record had 9
  // and 2.
  EXPECT_EQ(loaded->GetCurrentLevelPetLevelSum(), 0u);
  EXPECT_EQ(loaded->GetCurrentLevelBossKills(), 0u);
  ASSERT_EQ(loaded->chopstickInventory.size(), saved.chopstickInventory.size());
  for (const auto& [kind, stick] : saved.chopstickInventory) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(loaded->getStickQuantity(kind), stick->stickQuantity);
    EXPECT_DOUBLE_EQ(loaded->chopstickInventory.at(kind)->getFuelCurrentRatio(),
                     stick->getFuelCurrentRatio());
  }
  ASSERT_EQ(loaded->petInventory.size(), saved.petInventory.size());
  for (const auto& [kind, pet] : saved.petInventory) {
    EXPECT_EQ(loaded->getPetLevel(kind), static_cast<int32_t>(pet->petLevel)) << kind;
  }
  // Saving the loaded record again must give identical text, which also covers anything saved that
  // the checks above do not name.
  EXPECT_EQ(loaded->toJSON(), saved.toJSON());
}

TEST_F(PlayerDataTest, TheSavedTextHasTheMembersOfTheSaveFormat) {
  const auto text = MidCampaign().toJSON();
  const auto saved = nlohmann::json::parse(text);
  EXPECT_EQ(saved.at("currentLevelIndex"), 6);
  EXPECT_EQ(saved.at("atShop"), true);
  EXPECT_EQ(saved.at("currentCoinBank"), 1049);
  EXPECT_EQ(saved.at("currentLevelCoinBank"), 1249);
  EXPECT_EQ(saved.at("totalCoinsEarned"), 1249);
  EXPECT_EQ(saved.at("currentLevelScore"), 777);
  EXPECT_EQ(saved.at("totalScore"), 98765);
  EXPECT_EQ(saved.at("pets").at("frog").at("petLevel"), 7);
  EXPECT_EQ(saved.at("sticks").at("shockstick").at("stickQuantity"), 3);
  // Sticks are keyed by their kind text, here "dimmak". The charge is compared exactly, so 0.1
  // must survive as the same double.
  EXPECT_EQ(saved.at("sticks").at("dimmak").at("stickCharge").get<double>(), 0.1);
  EXPECT_EQ(saved.at("bugsKilled").at("fly"), 12);
  // The seven plain fields plus pets, sticks and kills make ten, so a member added to the format
  // or dropped from it fails here.
  EXPECT_EQ(saved.size(), 10u);
}

TEST_F(PlayerDataTest, ReadableTextFillsTheGapsAndSkipsUnknownKinds) {
  // Each gap has its own rule: absent plain fields take their defaults, an empty pet or stick
  // object still makes an owned entry, and unknown kinds are passed over while their neighbours
  // are read.
  const auto loaded = PlayerData::fromJSON(
      R"({"currentCoinBank": 12.9, "totalScore": 4294967295,
          "pets": {"turtle": {"petLevel": 0}, "dragon": {"petLevel": 3}, "frog": {}},
          "sticks": {"boomstick": {"stickQuantity": 2, "stickCharge": 0.25},
                     "laser": {"stickQuantity": 9}, "dimmak": {}},
          "bugsKilled": {"moth": 3}})");
  ASSERT_NE(loaded, nullptr);
  // Fractions are cut off, not rounded, so 12.9 gives 12.
  EXPECT_EQ(loaded->currentCoinBank, 12u);
  EXPECT_EQ(loaded->totalScore, kMaxU32);
  EXPECT_EQ(loaded->currentLevelIndex, 0u);
  EXPECT_FALSE(loaded->atShop);
  EXPECT_EQ(loaded->petInventory.size(), 2u);
  // The stored level 0 is lifted to 1, the same level the frog gets from having none stored.
  EXPECT_EQ(loaded->getPetLevel(Pet::PETTYPE_TURTLE), 1);
  EXPECT_EQ(loaded->getPetLevel(Pet::PETTYPE_FROG), 1);
  EXPECT_EQ(loaded->chopstickInventory.size(), 2u);
  EXPECT_EQ(loaded->getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK), 2);
  EXPECT_DOUBLE_EQ(
      loaded->chopstickInventory.at(ChopStick::STICKTYPE_BOOMSTICK)->getFuelCurrentRatio(), 0.25);
  // The entry is present but names no quantity, which counts as one stick.
  EXPECT_EQ(loaded->getStickQuantity(ChopStick::STICKTYPE_DIMMAKSTICK), 1);
  EXPECT_EQ(loaded->getKilledBugs("moth"), 3u);
  EXPECT_EQ(loaded->getKilledBugs("fly"), 0u);

  const auto empty = PlayerData::fromJSON("{}");
  ASSERT_NE(empty, nullptr);
  // An object without members is still a record, equal in its state text to a newly made one.
  EXPECT_EQ(empty->toString(), PlayerData().toString());
}

TEST_F(PlayerDataTest, UnreadableTextGivesNoRecord) {
  const std::string good = NewGame().toJSON();
  std::string garbage;
  // The step 37 is odd, so the 512 bytes run through all 256 byte values twice. The first is 11,
  // which cannot open a JSON text.
  for (int i = 0; i < 512; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) % 256));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"null", "null"},
      {"array", "[]"},
      {"number", "42"},
      {"text", "\"playerData\""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"binary garbage", garbage},
      {"nul bytes", std::string("{\0}", 3)},
      {"deep arrays", std::string(100000, '[') + std::string(100000, ']')},
      {"deep in a member", "{\"bugsKilled\": " + std::string(100000, '[')},
      {"deep objects",
       [] {
         // This text is well formed and its top level is an object, so only its depth of 100000
         // can be the ground for refusing it. It must give null and not exhaust the stack.
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
         return deep + "1" + std::string(100000, '}');
       }()},
      // A number beyond any double is not JSON to the decoder.
      {"out of range real", R"({"totalScore": 1e400})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Starts as true so that the check below proves fromJSON writes false when it gives no record,
    // instead of leaving the flag untouched.
    bool salvaged = true;
    EXPECT_EQ(PlayerData::fromJSON(text, &salvaged), nullptr);
    EXPECT_FALSE(salvaged);
  }
}

// Text that decodes to an object is a record: each member is read the record's own way (numbers
// as unsigned 32-bit whole numbers, truncated and wrapped), and one of the wrong kind takes its
// default without costing the others. Whether any member had to take its default is told.
TEST_F(PlayerDataTest, EachMemberIsReadOnItsOwnAndOneOfTheWrongKindTakesItsDefault) {
  // Valid members shared by the cases. They show that a bad member leaves the day, the score, the
  // turtle and the sticks readable.
  const std::string rest = R"("currentLevelIndex": 5, "totalScore": 900,
      "pets": {"turtle": {"petLevel": 4}}, "sticks": {"boomstick": {"stickQuantity": 3}})";
  struct Case {
    const char* name;
    std::string members;
    std::string stateText;
    // True when a value of the wrong kind was replaced by its default. Numbers that were wrapped,
    // truncated or held within bounds do not count.
    bool salvaged;
  };
  // Wrapping takes 4294967301 to 5 and a stick quantity of -2 to 4294967294. A pet level of -3
  // wraps to 4294967293 and is then held at 10. A pet given as a plain number is still owned at
  // level 1, and a stick given so counts as one; a list in place of the pets leaves none. A shop
  // flag must be a real boolean, so 1 reads as false.
  const std::vector<Case> cases = {
      {"coins as text", R"("currentCoinBank": "12")",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"shop flag as number", R"("atShop": 1)",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"shop flag as text", R"("atShop": "true")",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"day as null", R"("currentCoinBank": null, "atShop": true)",
       "L5S1|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"negative coins wrap", R"("currentCoinBank": -1)",
       "L5S0|C4294967295|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", false},
      {"huge coins wrap", R"("currentCoinBank": 4294967301, "totalCoinsEarned": 1e300)",
       "L5S0|C5|LC0|TC" + std::to_string(rt::ToUint32(1e300)) +
           "|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0",
       false},
      {"negative real truncates", R"("currentLevelScore": -0.5, "currentLevelCoinBank": 7.9)",
       "L5S0|C0|LC7|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", false},
      {"enormous integer wraps", R"("currentCoinBank": 123456789012345678901234567890)",
       "L5S0|C" + std::to_string(rt::ToUint32(123456789012345678901234567890.0)) +
           "|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0",
       false},
      {"pets as list", R"("currentCoinBank": 3, "pets": [])",
       "L5S0|C3|LC0|TC0|LS0|TS900|BK0|2M0,2T0,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"pet as number", R"("pets": {"turtle": 3, "frog": {"petLevel": 2}})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T1,2Fi0,1Fr2|Sh0,St0,B3,D0", true},
      {"pet level as text", R"("pets": {"turtle": {"petLevel": "3"}})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
      {"negative pet level", R"("pets": {"turtle": {"petLevel": -3}})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T10,2Fi0,2Fr0|Sh0,St0,B3,D0", false},
      {"stick as number", R"("sticks": {"shockstick": 5})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh1,St0,B0,D0", true},
      {"stick charge as text",
       R"("sticks": {"shockstick": {"stickCharge": "full", "stickQuantity": 2}})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh2,St0,B0,D0", true},
      {"negative stick quantity wraps", R"("sticks": {"boomstick": {"stickQuantity": -2}})",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B4294967294,D0", false},
      {"kills as list", R"("bugsKilled": [1, 2])",
       "L5S0|C0|LC0|TC0|LS0|TS900|BK0|2M0,1T4,2Fi0,2Fr0|Sh0,St0,B3,D0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A member given twice: the decoder keeps the last, so the case's own value wins.
    const std::string text = "{" + rest + ", " + c.members + "}";
    // Starts as the opposite of what is expected, so a flag that was never written fails the case.
    bool salvaged = !c.salvaged;
    const auto loaded = PlayerData::fromJSON(text, &salvaged);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->toString(), c.stateText);
    EXPECT_EQ(salvaged, c.salvaged);
  }

  bool salvaged = true;
  const auto kills =
      PlayerData::fromJSON(R"({"bugsKilled": {"fly": "x", "bee": -7, "moth": 2}})", &salvaged);
  ASSERT_NE(kills, nullptr);
  EXPECT_TRUE(salvaged);
  EXPECT_EQ(kills->getKilledBugs("fly"), 0u);
  EXPECT_EQ(kills->getKilledBugs("bee"), 4294967289u);
  EXPECT_EQ(kills->getKilledBugs("moth"), 2u);
  // The flag is still true from the load above, so the call has to clear it for a record that
  // reads whole.
  const auto good = PlayerData::fromJSON(MidCampaign().toJSON(), &salvaged);
  ASSERT_NE(good, nullptr);
  EXPECT_FALSE(salvaged) << "a record the game wrote reads whole";
}

}  // namespace
}  // namespace game
