/*
 * Runs the game controller through its campaign and checks the player's record in memory, in the
 * store and on disk. A test that needs a save puts it in the store before Start, which continues
 * it, salvages it or falls back to a new game. The tests then step through levels and shops and
 * compare records by their short text form, as each step saves and replaces what is shown. The
 * last ones cover the end of the campaign and the order of the tracker's reports.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"
#include "game/VandrelleTestSupport.h"
#include "runtime/Runtime.h"
#include "runtime/platform/LocalStore.h"

namespace {

using game::Vandrelle;
using vandrelletest::ControllerTest;
using vandrelletest::kNewGameState;

// A saved record at `day`, with a little progress so it differs from a new game.
std::string SavedRecordAt(uint32_t day, bool atShop) {
  // Coins grow with the day, so records of two days differ in more than the index: day 3 earns 43,
  // day 4 earns 44. Even at day 0 the pets and coins set the record apart from a new game.
  game::PlayerData record;
  record.currentLevelIndex = day;
  record.atShop = atShop;
  record.addPetType(game::Pet::PETTYPE_TURTLE, 2);
  record.addPetType(game::Pet::PETTYPE_MANTIS, 1);
  record.EarnCoins(40 + day);
  return record.toJSON();
}

std::string StateOf(const std::string& json) {
  auto record = game::PlayerData::fromJSON(json);
  // Reading the record and printing it again makes records comparable whatever their JSON layout.
  // Text that is no record gives an empty string, which fails the comparison with a real state
  // instead of crashing.
  return record ? record->toString() : "";
}

struct StoredCase {
  const char* name;
  // Held as JSON and not as text, so a case can store a number or an object where the record's
  // text belongs.
  nlohmann::json stored;
};

// The files of the data folder kept aside as unreadable.
std::vector<std::filesystem::path> KeptFiles(const std::filesystem::path& folder) {
  // Directory order is unspecified, so comparing this list as a whole works only while it holds a
  // single file, which the tests that compare it assert first.
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
      kept.push_back(entry.path());
    }
  }
  return kept;
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UnreadableRecordTest : public ControllerTest,
                             public ::testing::WithParamInterface<StoredCase> {};

// What cannot be read as a record at all starts a new game, and the store's file as it was is
// kept beside it before the new game is saved over it.
TEST_P(UnreadableRecordTest, StartsANewGameAndKeepsTheOldFile) {
  StoreBeforeStart("playerData", "playerData", GetParam().stored);
  // Read before Start, which saves the new game over this file.
  const std::string before = FileText(env.storeFolder.path() / "playerData.json");
  Start();
  ASSERT_NE(Vandrelle::playerData, nullptr);
  EXPECT_EQ(Vandrelle::playerData->toString(), kNewGameState);
  EXPECT_EQ(SavedState(), kNewGameState);
  const auto kept = KeptFiles(env.storeFolder.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(FileText(kept.front()), before);
  EXPECT_EQ(rt::Runtime::current().stores().takeNewlyKeptAside(), kept);
}

// Text that is not JSON, JSON that is not an object, and a stored value that is not text.
INSTANTIATE_TEST_SUITE_P(Stored, UnreadableRecordTest,
                         ::testing::Values(StoredCase{"Garbage", "{not a record"},
                                           StoredCase{"JsonArray", "[1,2,3]"},
                                           StoredCase{"NotText", 42}),
                         [](const ::testing::TestParamInfo<StoredCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(ControllerTest, AClearedRecordStartsANewGameAndKeepsNothing) {
  StoreBeforeStart("playerData", "playerData", "");
  Start();
  EXPECT_EQ(Vandrelle::playerData->toString(), kNewGameState);
  EXPECT_TRUE(KeptFiles(env.storeFolder.path()).empty());
  EXPECT_TRUE(rt::Runtime::current().stores().takeNewlyKeptAside().empty());
}

class OddRecordTest : public ControllerTest, public ::testing::WithParamInterface<StoredCase> {};

// A record with members of the wrong kind is continued with their defaults, and the store's file
// as it was is kept beside it, since the next save writes the salvaged record over it.
TEST_P(OddRecordTest, IsSalvagedAndItsFileKept) {
  StoreBeforeStart("playerData", "playerData", GetParam().stored);
  const std::string before = FileText(env.storeFolder.path() / "playerData.json");
  Start();
  // L4 is the day, which could be read; S0 is the default for atShop, which held text. The bank's
  // -1 is a number, so it is taken and wraps to 4294967295 as unsigned 32-bit. The mantis keeps
  // level 2, while the turtle's level, given as text, falls back to 1.
  const std::string salvaged =
      "L4S0|C4294967295|LC0|TC0|LS0|TS0|BK0|1M2,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0";
  EXPECT_EQ(Vandrelle::playerData->toString(), salvaged);
  const auto kept = KeptFiles(env.storeFolder.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(FileText(kept.front()), before);
  // The next save point writes the salvaged record; the kept file stays as it was.
  Vandrelle::PlayCurrentLevel();
  EXPECT_EQ(SavedState(), salvaged);
  EXPECT_EQ(FileText(kept.front()), before);
}

constexpr const char* kOddRecord =
    R"({"currentLevelIndex": 4, "atShop": "yes", "currentCoinBank": -1,
        "pets": {"turtle": {"petLevel": "3"}, "mantis": {"petLevel": 2}}})";

INSTANTIATE_TEST_SUITE_P(Stored, OddRecordTest,
                         ::testing::Values(StoredCase{"AsText", kOddRecord},
                                           // The record itself where its text belongs.
                                           StoredCase{"AsObject",
                                                      nlohmann::json::parse(kOddRecord)}),
                         [](const ::testing::TestParamInfo<StoredCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(ControllerTest, ASavedRecordIsContinued) {
  const std::string saved = SavedRecordAt(5, true);
  StoreBeforeStart("playerData", "playerData", saved);
  Start();
  EXPECT_EQ(Vandrelle::playerData->toString(), StateOf(saved));
  EXPECT_EQ(Vandrelle::GetCurrentLevelData(), Vandrelle::levelsData[5].get());
}

TEST_F(ControllerTest, ACorruptedSaveFileFallsBackAndNeverReplacesTheBackup) {
  const std::string earlier = SavedRecordAt(3, false);
  StoreBeforeStart("playerData", "playerData", earlier);
  // The second save leaves the day 3 record in the backup and day 4 in the main file.
  StoreBeforeStart("playerData", "playerData", SavedRecordAt(4, false));
  const rt::LocalStore files(env.storeFolder.path(), "playerData");
  // Overwrites the main file with JSON cut off inside a string. The temporary stream closes at the
  // end of the statement, so the text is written out before Start reads it.
  std::ofstream(files.mainPath(), std::ios::trunc) << "{\"playerData\": \"trunc";

  Start();
  // The last good file on disk is the earlier save.
  EXPECT_EQ(Vandrelle::playerData->toString(), StateOf(earlier));

  // This save finds a broken main file. If that were copied to the backup first, the last good
  // record would be lost, so the backup must still hold day 3 afterwards.
  Vandrelle::PlayCurrentLevel();
  std::ifstream backupFile(files.backupPath());
  // The false turns exceptions off: broken text gives a discarded value, which then fails the
  // is_object check.
  const auto backup = nlohmann::json::parse(backupFile, nullptr, false);
  ASSERT_TRUE(backup.is_object());
  ASSERT_TRUE(backup.contains("playerData"));
  EXPECT_EQ(StateOf(backup["playerData"].get<std::string>()), StateOf(earlier));
  EXPECT_EQ(SavedState(), StateOf(earlier));
}

TEST_F(ControllerTest, PlayOnADayZeroRecordStartsANewGameWithoutTheContinueScreen) {
  StoreBeforeStart("playerData", "playerData", SavedRecordAt(0, false));
  Start();
  ASSERT_NE(Vandrelle::playerData->toString(), kNewGameState);

  // The main menu's play: a record at day 0 and not at the shop is not offered for continuing.
  ASSERT_FALSE(Vandrelle::playerData->currentLevelIndex > 0 || Vandrelle::playerData->atShop);
  Vandrelle::GenerateNewPlayerData();
  Vandrelle::PlayCurrentLevel();

  EXPECT_EQ(SavedState(), kNewGameState);
  // Checked by the times it was added, since a screen shown and taken away again would not be
  // visible now.
  EXPECT_EQ(Registered(Vandrelle::CONTINUE_SCREEN)->timesAdded, 0);
  EXPECT_TRUE(IsShown(Registered(Vandrelle::LEVEL_PLAY_SCREEN)));
}

TEST_F(ControllerTest, TheCampaignWalksThroughDaysAndShopsSavingAtEachStep) {
  Start();
  Vandrelle::GenerateNewPlayerData();
  Vandrelle::PlayCurrentLevel();
  // Thirteen rounds, days 0 to 12. The last PlayNextLevel moves to day 13, the final one, where
  // asking for the shop would end the campaign.
  for (uint32_t day = 0; day + 1 < 14; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(Vandrelle::playerData->currentLevelIndex, day);
    EXPECT_FALSE(Vandrelle::playerData->atShop);
    EXPECT_EQ(SavedState(), Vandrelle::playerData->toString());
    EXPECT_TRUE(IsShown(Registered(Vandrelle::LEVEL_PLAY_SCREEN)));
    EXPECT_EQ(Vandrelle::GetCurrentLevelData(), Vandrelle::levelsData[day].get());

    Vandrelle::playerData->EarnCoins(10);  // the day's copy written back by the day-won screen
    Vandrelle::PlayCurrentShop();
    EXPECT_TRUE(Vandrelle::playerData->atShop);
    EXPECT_EQ(SavedState(), Vandrelle::playerData->toString());
    // The shop is alone on display, so the level screen is gone. The day index has not moved yet;
    // that happens in PlayNextLevel.
    EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{Registered(Vandrelle::SHOP_SCREEN).get()});

    Vandrelle::PlayNextLevel();
  }
  EXPECT_EQ(Vandrelle::playerData->currentLevelIndex, 13U);
  EXPECT_EQ(SavedState(), Vandrelle::playerData->toString());
}

TEST_F(ControllerTest, ClearingTheSaveLeavesANewGameInTheStore) {
  StoreBeforeStart("playerData", "playerData", SavedRecordAt(7, true));
  Start();
  Vandrelle::ClearSavedPlayerData();
  EXPECT_EQ(Vandrelle::playerData->toString(), kNewGameState);
  EXPECT_EQ(SavedState(), kNewGameState);
}

struct EndCase {
  const char* name;
  uint32_t day;
  bool atShop;
  std::function<void()> step;
};

class CampaignEndTest : public ControllerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CampaignEndTest, ShowsTheFinishedRecordThenSavesANewGame) {
  const EndCase& c = GetParam();
  Start();
  Vandrelle::playerData->currentLevelIndex = c.day;
  Vandrelle::playerData->atShop = c.atShop;
  Vandrelle::playerData->EarnCoins(20);
  // A total above 0 is needed, or a screen added after the reset to a new game could not be told
  // by its total from one added before it.
  Vandrelle::playerData->CalculateLevelScore();
  const std::string finished = Vandrelle::playerData->toString();
  const uint32_t finishedTotal = Vandrelle::playerData->totalScore;
  ASSERT_GT(finishedTotal, 0U);
  tracker.reports.clear();
  tracker.topScreenAtReport.clear();

  c.step();

  auto complete = Registered(Vandrelle::GAME_COMPLETE_SCREEN);
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{complete.get()});
  // It joined the display (through its incoming animation, cut short) with the finished record.
  EXPECT_EQ(complete->stateWhenAdded, finished);
  EXPECT_EQ(complete->totalWhenAdded, finishedTotal);
  EXPECT_EQ(Vandrelle::playerData->toString(), kNewGameState);
  EXPECT_EQ(SavedState(), kNewGameState);
  // The report goes out after the reset, so it carries the new game's 0 and state and not the
  // finished ones. The complete screen was already on top by then.
  EXPECT_EQ(tracker.reports,
            std::vector<std::string>{std::string("endGame(0,,") + kNewGameState + ")"});
  EXPECT_EQ(tracker.topScreenAtReport, std::vector<std::string>{Vandrelle::GAME_COMPLETE_SCREEN});
}

// The days run from 0 to 13, so asking for the shop on day 13 and asking for a level at day 14
// both end the campaign.
INSTANTIATE_TEST_SUITE_P(
    Ends, CampaignEndTest,
    ::testing::Values(EndCase{"ShopAfterTheLastDay", 13, false, &Vandrelle::PlayCurrentShop},
                      EndCase{"LevelPastTheLastDay", 14, false, &Vandrelle::PlayCurrentLevel}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerTest, GetCurrentLevelDataIsNonePastTheLastDay) {
  Start();
  // The first, a middle and the last day. One past the last gives null instead of reading beyond
  // levelsData.
  for (uint32_t day : {0U, 6U, 13U}) {
    Vandrelle::playerData->currentLevelIndex = day;
    EXPECT_EQ(Vandrelle::GetCurrentLevelData(), Vandrelle::levelsData[day].get()) << day;
  }
  Vandrelle::playerData->currentLevelIndex = 14;
  EXPECT_EQ(Vandrelle::GetCurrentLevelData(), nullptr);
}

TEST_F(ControllerTest, TrackerHearsTheCampaignInOrderAfterEachStep) {
  Start();
  Vandrelle::GenerateNewPlayerData();

  Vandrelle::PlayCurrentLevel();
  // The state strings are taken step by step, as a report holds the record as it was when sent.
  const std::string dayOne = Vandrelle::playerData->toString();
  Vandrelle::playerData->EarnCoins(30);
  Vandrelle::playerData->CalculateLevelScore();
  Vandrelle::PlayCurrentShop();
  const std::string shop = Vandrelle::playerData->toString();
  const std::string total = std::to_string(Vandrelle::playerData->totalScore);
  Vandrelle::PlayNextLevel();
  const std::string dayTwo = Vandrelle::playerData->toString();
  // A retry of the day: no second begin game.
  Vandrelle::PlayCurrentLevel();

  ASSERT_EQ(dayOne, kNewGameState);
  // The first play sends beginGame and beginLevel, the shop sends endLevel, and the next day and
  // its retry send one beginLevel each.
  EXPECT_EQ(tracker.reports, (std::vector<std::string>{
                                 "beginGame(0,," + dayOne + ")", "beginLevel(0,0,," + dayOne + ")",
                                 "endLevel(" + total + ",," + shop + ")",
                                 "beginLevel(1," + total + ",," + dayTwo + ")",
                                 "beginLevel(1," + total + ",," + dayTwo + ")"}));
  EXPECT_EQ(tracker.topScreenAtReport,
            (std::vector<std::string>{Vandrelle::LEVEL_PLAY_SCREEN, Vandrelle::LEVEL_PLAY_SCREEN,
                                      Vandrelle::SHOP_SCREEN, Vandrelle::LEVEL_PLAY_SCREEN,
                                      Vandrelle::LEVEL_PLAY_SCREEN}));
  // The shop still belongs to day 0, with the shop flag set; going on raises the day to 1 and
  // clears the flag.
  EXPECT_NE(shop.find("L0S1"), std::string::npos);
  EXPECT_NE(dayTwo.find("L1S0"), std::string::npos);
}

TEST_F(ControllerTest, TheCampaignRunsWithoutATracker) {
  // Taken out before Start, so no step has a tracker to call. Reaching day 1 shows that the steps
  // still did their work.
  game::GameServices::Current().eventTracker = nullptr;
  Start();
  Vandrelle::PlayCurrentLevel();
  Vandrelle::PlayCurrentShop();
  Vandrelle::PlayNextLevel();
  EXPECT_EQ(Vandrelle::playerData->currentLevelIndex, 1U);
  EXPECT_TRUE(tracker.reports.empty());
}

}  // namespace
