/*
 * Drives the game controller through its static operations and checks the children it holds, the
 * values it leaves on disk and the calls that reach a recording tracker and leaderboard. Most
 * tests call Start(), which puts a controller on the stage and so begins the game, then show a
 * screen and look it up again by its key. The registry, the player record and the day list are
 * static, so fixtures reset them between tests and the controller clears them when it is
 * destroyed. Table-driven fixtures cover the operations that differ by a few values. The last
 * fixture runs the same controller over the real screen classes instead of fakes.
 */
#include "game/Vandrelle.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Animation/ClipResource.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Branding/BrandingManager.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/GameTestSupport.h"
#include "game/UI/Screens/FrontEndScreenClasses.h"
#include "game/UI/Screens/GameCompleteScreen.h"
#include "game/UI/Screens/InterstitialScreenClasses.h"
#include "game/UI/Screens/MainMenuScreen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/UI/Screens/ShopScreenClasses.h"
#include "game/UI/Screens/SplashScreen.h"
#include "game/Utils/FPSCounter.h"
#include "game/VandrelleTestSupport.h"
#include "runtime/display/Stage.h"

namespace {

using game::Vandrelle;
using vandrelletest::ControllerTest;
using vandrelletest::FakeScreen;

TEST_F(ControllerTest, FirstStartShowsSplashThenMenuAndPlayStartsDayOne) {
  Start();

  auto splash = Registered(Vandrelle::SPLASH_SCREEN);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{splash.get()});
  EXPECT_EQ(Vandrelle::instance, controller.get());
  EXPECT_EQ(Vandrelle::levelsData.size(), 14U);
  // SavedState() opens the store from disk again, so this holds only if start-up has already
  // written the new record out, not just built it in memory.
  EXPECT_EQ(SavedState(), vandrelletest::kNewGameState);
  EXPECT_EQ(OnDisk("lastUsername", "lastUser"), nlohmann::json("Anonymous"));
  EXPECT_EQ(OnDisk("hasFinishedTutorial", "hasFinishedTutorial"), nlohmann::json(false));
  EXPECT_FALSE(Vandrelle::GetHasFinishedTutorial());

  Vandrelle::ShowMainMenuScreen();
  auto menu = Registered(Vandrelle::MAIN_MENU_SCREEN);
  EXPECT_FALSE(IsShown(splash));
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{menu.get()});

  // The main menu's play on a new record.
  Vandrelle::GenerateNewPlayerData();
  Vandrelle::PlayCurrentLevel();
  // Looked up after the call, because showing the level play screen replaces the registered
  // object; a pointer taken earlier would be the old screen.
  auto level = Registered(Vandrelle::LEVEL_PLAY_SCREEN);
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{level.get()});
  const auto& record = *Vandrelle::playerData;
  EXPECT_EQ(record.getPetLevel(game::Pet::PETTYPE_TURTLE), 1);
  EXPECT_EQ(record.getStickQuantity(game::ChopStick::STICKTYPE_NORMAL), 1);
  EXPECT_EQ(record.GetCurrentCoins(), 15U);
  // Generating a new record and starting day one must leave the saved text as it was at first
  // start: still level 0, with 15 coins.
  EXPECT_EQ(SavedState(), vandrelletest::kNewGameState);
  EXPECT_EQ(Vandrelle::GetCurrentLevelData(), Vandrelle::levelsData[0].get());
}

TEST_F(ControllerTest, StartUpKeepsTheStoredUserAndTutorialFlag) {
  // Both values differ from what a first start writes ("Anonymous" and false), so a start-up that
  // overwrote stored values with its defaults would fail here.
  StoreBeforeStart("lastUsername", "lastUser", "Kai");
  StoreBeforeStart("hasFinishedTutorial", "hasFinishedTutorial", true);
  Start();
  EXPECT_TRUE(Vandrelle::GetHasFinishedTutorial());
  EXPECT_EQ(OnDisk("lastUsername", "lastUser"), nlohmann::json("Kai"));
}

TEST_F(ControllerTest, NothingHappensBeforeTheControllerJoinsTheDisplay) {
  // Built by hand rather than with Start(), which would also add it to the stage; the point is the
  // state between construction and arrival.
  controller = std::make_shared<Vandrelle>();
  EXPECT_TRUE(Vandrelle::levelsData.empty());
  EXPECT_EQ(Vandrelle::playerData, nullptr);
  EXPECT_EQ(controller->numChildren(), 0U);

  env.stage->addChild(controller);
  // These raw pointers serve only as identities to compare later. Using at() makes an empty day
  // list throw instead of reading past its end.
  const auto* firstDay = Vandrelle::levelsData.at(0).get();
  const auto* record = Vandrelle::playerData.get();
  // The fixture still shares ownership, so removal does not destroy the controller or clear its
  // statics; adding it again is a second arrival of the same object.
  env.stage->removeChild(controller.get());
  env.stage->addChild(controller);
  // Only the first arrival starts the game: the days, the record and the one splash stay.
  EXPECT_EQ(Vandrelle::levelsData.size(), 14U);
  EXPECT_EQ(Vandrelle::levelsData.at(0).get(), firstDay);
  EXPECT_EQ(Vandrelle::playerData.get(), record);
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{Registered(Vandrelle::SPLASH_SCREEN).get()});
}

TEST_F(ControllerTest, RegistryHoldsTheScreensOfItsAssetsAndSkipsMissingOnes) {
  Start();
  const std::vector<const char*> present = {
      Vandrelle::SPLASH_SCREEN,         Vandrelle::MAIN_MENU_SCREEN,
      Vandrelle::CONTINUE_SCREEN,       Vandrelle::CREDITS_SCREEN,
      Vandrelle::INSTRUCTIONS_SCREEN,   Vandrelle::LEVEL_PLAY_SCREEN,
      Vandrelle::LEVEL_PAUSE_SCREEN,    Vandrelle::LEVEL_OVER_LOSE_SCREEN,
      Vandrelle::LEVEL_OVER_WIN_SCREEN, Vandrelle::SHOP_SCREEN,
      Vandrelle::GAME_COMPLETE_SCREEN,  Vandrelle::NARRATIVE_SCREEN_1,
      Vandrelle::NARRATIVE_SCREEN_11};
  // Registered() also gives null for a screen of another class, so this proves both that the key
  // is present and that its asset was built on a fake screen.
  for (const char* key : present) EXPECT_NE(Registered(key), nullptr) << key;
  // A sponsor place only, and a narrative screen whose asset is missing.
  EXPECT_EQ(Vandrelle::screens.count(Vandrelle::SCORE_SUBMIT_SCREEN), 0U);
  // Counting keys is stricter than Registered() here: a key stored with a null screen would give
  // null there but still count as 1.
  EXPECT_EQ(Vandrelle::screens.count(Vandrelle::NARRATIVE_SCREEN_12), 0U);
  // The splash, ten screens and the narrative screens 1 to 11.
  EXPECT_EQ(Vandrelle::screens.size(), 22U);

  // A clip that cannot be made leaves a null place instead of shortening the list, so an index
  // keeps its meaning: 30 test clips fill places 1 to 30, and 0 and 31 stay null.
  ASSERT_EQ(Vandrelle::narratives.size(), 32U);
  EXPECT_EQ(Vandrelle::narratives[0], nullptr);
  for (std::size_t i = 1; i <= 30; ++i) EXPECT_NE(Vandrelle::narratives[i], nullptr) << i;
  EXPECT_EQ(Vandrelle::narratives[31], nullptr);  // Intro6_6 is not in the test assets
}

TEST_F(ControllerTest, CreditsAreOneObjectWhileTheMainMenuIsMadeAnew) {
  Start();
  Vandrelle::ShowMainMenuScreen();
  // Holding the first menu keeps it alive after it is replaced, so the second cannot be given the
  // same address and the inequality below is reliable.
  auto firstMenu = Registered(Vandrelle::MAIN_MENU_SCREEN);
  Vandrelle::ShowMainMenuScreen();
  auto secondMenu = Registered(Vandrelle::MAIN_MENU_SCREEN);
  EXPECT_NE(firstMenu, secondMenu);
  EXPECT_FALSE(IsShown(firstMenu));
  EXPECT_EQ(firstMenu->stage(), nullptr);
  EXPECT_TRUE(IsShown(secondMenu));

  auto credits = Registered(Vandrelle::CREDITS_SCREEN);
  Vandrelle::ShowCreditScreen();
  // Hiding takes the credits off the display, so the next show is a new arrival of the same object
  // and its count reaches 2.
  credits->HideScreen();
  Vandrelle::ShowCreditScreen();
  EXPECT_EQ(Registered(Vandrelle::CREDITS_SCREEN), credits);
  EXPECT_EQ(credits->timesAdded, 2);
  // Over the main menu, which stays.
  EXPECT_EQ(Shown(), (std::vector<rt::DisplayObject*>{secondMenu.get(), credits.get()}));
}

// One row per show operation. The main menu has no row because the test uses it as the screen
// underneath.
struct ScreenCase {
  const char* name;
  std::function<void()> show;
  const char* key;
  // True when each show registers a new object under the key; false when the one made at start-up
  // is used again.
  bool recreated;
  // True when the show first clears the other screens; false when it is laid over whatever is
  // there.
  bool hidesAll;
};

class ScreenOperationTest : public ControllerTest,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenOperationTest, ShowsIntoTheControllerAsItsColumnsSay) {
  const ScreenCase& c = GetParam();
  Start();
  Vandrelle::ShowMainMenuScreen();
  auto below = Registered(Vandrelle::MAIN_MENU_SCREEN);
  // Kept alive across the show for the pointer comparison: if the old screen were freed, a new one
  // could land on its address and look unchanged.
  auto before = Registered(c.key);
  // A reused screen may have been shown before. The splash has joined once during Start(), so 2 is
  // expected after its row; the credits go from 0 to 1.
  const int showsBefore = before ? before->timesAdded : 0;

  c.show();

  auto shown = Registered(c.key);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown != before, c.recreated);
  // A recreated screen starts its own count at zero, so exactly one arrival is expected whatever
  // its predecessor had.
  EXPECT_EQ(shown->timesAdded, c.recreated ? 1 : showsBefore + 1);
  if (c.hidesAll) {
    EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{shown.get()});
  } else {
    // Children are listed bottom first, so this checks the stacking order as well as that the menu
    // is still there.
    EXPECT_EQ(Shown(), (std::vector<rt::DisplayObject*>{below.get(), shown.get()}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenOperationTest,
    ::testing::Values(
        ScreenCase{"Splash", &Vandrelle::ShowSplashScreen, Vandrelle::SPLASH_SCREEN, false, false},
        ScreenCase{"Continue", &Vandrelle::ShowContinueScreen, Vandrelle::CONTINUE_SCREEN, true,
                   true},
        ScreenCase{"Credits", &Vandrelle::ShowCreditScreen, Vandrelle::CREDITS_SCREEN, false,
                   false},
        ScreenCase{"Instructions", &Vandrelle::ShowInstructionsScreen,
                   Vandrelle::INSTRUCTIONS_SCREEN, false, false},
        ScreenCase{"LevelPlay", &Vandrelle::ShowLevelPlayScreen, Vandrelle::LEVEL_PLAY_SCREEN, true,
                   true},
        ScreenCase{"Pause", &Vandrelle::ShowLevelPauseScreen, Vandrelle::LEVEL_PAUSE_SCREEN, true,
                   false},
        ScreenCase{"Won", &Vandrelle::ShowLevelOverWinScreen, Vandrelle::LEVEL_OVER_WIN_SCREEN,
                   true, false},
        ScreenCase{"Lost", &Vandrelle::ShowLevelOverLoseScreen, Vandrelle::LEVEL_OVER_LOSE_SCREEN,
                   true, false},
        ScreenCase{"Shop", &Vandrelle::ShowShopScreen, Vandrelle::SHOP_SCREEN, true, true},
        ScreenCase{"GameComplete", &Vandrelle::ShowGameCompleteScreen,
                   Vandrelle::GAME_COMPLETE_SCREEN, true, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
      // GoogleTest puts this text into the test's name, so each row needs a unique name made of
      // letters and digits.
      return std::string(param.param.name);
    });

TEST_F(ControllerTest, PauseHidesOverTheLevelAndTheLevelStays) {
  Start();
  Vandrelle::ShowLevelPlayScreen();
  Vandrelle::ShowLevelPauseScreen();
  // Both screens are recreated by their show operations, so they are fetched only after the two
  // calls.
  auto level = Registered(Vandrelle::LEVEL_PLAY_SCREEN);
  auto pause = Registered(Vandrelle::LEVEL_PAUSE_SCREEN);
  EXPECT_EQ(Shown(), (std::vector<rt::DisplayObject*>{level.get(), pause.get()}));

  Vandrelle::HideLevelPauseScreen();
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{level.get()});
}

TEST_F(ControllerTest, HideAllChildScreensLeavesOtherChildrenAlone) {
  Start();
  Vandrelle::ShowMainMenuScreen();
  Vandrelle::ShowCreditScreen();
  // A plain clip added straight to the controller, on top of the menu and the credits, must
  // survive while both screens go.
  auto animation = std::make_shared<game::ClipResource>(gametest::Frames(5));
  controller->addChild(animation);

  Vandrelle::HideAllChildScreens();
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{animation.get()});
}

TEST_F(ControllerTest, NarrativesGoIntoTheLevelsNarrativeLayer) {
  Start();
  Vandrelle::ShowLevelPlayScreen();
  // The layer has to be found in the level screen just registered, since each show builds a new
  // one. The cast gives access to its child list.
  auto layer = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(
      Registered(Vandrelle::LEVEL_PLAY_SCREEN)->findDescendantByName("narrativeLayer"));
  ASSERT_NE(layer, nullptr);

  // Index 0, a place with no clip and a place past the list do nothing.
  for (uint32_t index : {0U, 31U, 32U, 1000U}) {
    // The list has 32 places, so 31 is the last valid index and 32 the first one beyond it.
    Vandrelle::ShowNarrativeScreen(index);
    EXPECT_EQ(layer->numChildren(), 0U) << index;
  }

  Vandrelle::ShowNarrativeScreen(3);
  ASSERT_EQ(layer->numChildren(), 1U);
  EXPECT_EQ(layer->getChildAt(0), Vandrelle::narratives[3]);
  // Without an argument the first narrative is shown. Only the topmost child is compared, which
  // leaves open whether narrative 3 is still below it.
  Vandrelle::ShowNarrativeScreen();
  EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), Vandrelle::narratives[1]);
}

// One toggle: the volume set beforehand, the text the toggle returns and the volume it leaves.
struct SoundCase {
  double volumeBefore;
  std::string returned;
  double volumeAfter;
};

class ToggleSoundTest : public ControllerTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ToggleSoundTest, FullVolumeGoesQuietAnythingElseComesBackFull) {
  const SoundCase& c = GetParam();
  Start();
  env.audio.setMasterVolume(c.volumeBefore);
  EXPECT_EQ(Vandrelle::ToggleSound(), c.returned);
  EXPECT_DOUBLE_EQ(env.audio.masterVolume(), c.volumeAfter);
  // The state text is read back separately, so the toggle's return value and the later query must
  // agree.
  EXPECT_EQ(Vandrelle::GetSoundState(), c.returned);
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // reported.
  ASSERT_FALSE(tracker.reports.empty());
  EXPECT_EQ(tracker.reports.back(), "alert(0,TOGGLE SOUND,TOGGLE SOUND)");
}

INSTANTIATE_TEST_SUITE_P(Volumes, ToggleSoundTest,
                         ::testing::Values(SoundCase{1.0, "Off", 0.0}, SoundCase{0.0, "On", 1.0},
                                           SoundCase{0.5, "On", 1.0}));

TEST_F(ControllerTest, ToggleSoundTwiceGoesOffThenOn) {
  Start();
  EXPECT_EQ(Vandrelle::GetSoundState(), "On");
  EXPECT_EQ(Vandrelle::ToggleSound(), "Off");
  EXPECT_EQ(Vandrelle::ToggleSound(), "On");
}

// One step of the quality cycle. The four rows together go from best through high, medium and low
// and back to best.
struct QualityCase {
  rt::StageQuality before;
  std::string returned;
  rt::StageQuality after;
};

class ToggleQualityTest : public ControllerTest,
                          public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ToggleQualityTest, StepsAlongTheQualities) {
  const QualityCase& c = GetParam();
  // No Start() is needed, because the operation works on the stage passed to it and not on the
  // controller.
  env.stage->setQuality(c.before);
  EXPECT_EQ(Vandrelle::ToggleQuality(*env.stage), c.returned);
  EXPECT_EQ(env.stage->quality(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, ToggleQualityTest,
    ::testing::Values(QualityCase{rt::StageQuality::Best, "high", rt::StageQuality::High},
                      QualityCase{rt::StageQuality::High, "medium", rt::StageQuality::Medium},
                      QualityCase{rt::StageQuality::Medium, "low", rt::StageQuality::Low},
                      QualityCase{rt::StageQuality::Low, "best", rt::StageQuality::Best}));

TEST_F(ControllerTest, TutorialFlagIsWrittenAtOnce) {
  Start();
  Vandrelle::SetHasFinishedTutorial();
  EXPECT_TRUE(Vandrelle::GetHasFinishedTutorial());
  // Read from disk straight after the call, with no flush in between: the flag must be stored by
  // the setter itself.
  EXPECT_EQ(OnDisk("hasFinishedTutorial", "hasFinishedTutorial"), nlohmann::json(true));
  Vandrelle::SetHasFinishedTutorial(false);
  EXPECT_FALSE(Vandrelle::hasFinishedTutorial);
  EXPECT_EQ(OnDisk("hasFinishedTutorial", "hasFinishedTutorial"), nlohmann::json(false));
}

struct BoardCase {
  const char* name;
  nlohmann::json table;  // null: no setting at all
  const char* expected;
};

// The tests on this fixture do not start a controller; the identifier is computed from the
// settings alone.
class BoardIdentifierTest : public ControllerTest,
                            public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardIdentifierTest, IsSixteenLowerCaseHexDigits) {
  const BoardCase& c = GetParam();
  nlohmann::json values = nlohmann::json::object();
  // A null table leaves the key out altogether, which is a different input from a key that holds
  // null.
  if (!c.table.is_null()) values["leaderboardBoardTable"] = c.table;
  // Assigned into the fixture's own object because the runtime was given a pointer to it; a
  // separate settings object would go unnoticed.
  settings = rt::Settings(values);

  const std::string id = Vandrelle::BoardIdentifier();
  ASSERT_EQ(id.size(), 16U);
  for (char digit : id) {
    // std::isdigit is undefined for negative values, hence the cast to unsigned char. Upper-case A
    // to F fails the check.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(digit)) || (digit >= 'a' && digit <= 'f'))
        << id;
  }
  EXPECT_EQ(id, c.expected);
}

// Each table entry becomes one hex digit from its low four bits: 12 gives c, 16 gives 0, and 31,
// -1 and 255 all give f. Entries after the sixteenth are ignored and absent ones count as 0.
INSTANTIATE_TEST_SUITE_P(
    Tables, BoardIdentifierTest,
    ::testing::Values(BoardCase{"Shipped",
                                {12, 4, 0, 9, 15, 3, 10, 7, 1, 13, 6, 8, 2, 14, 5, 11},
                                "c409f3a71d682e5b"},
                      BoardCase{"Ascending",
                                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                "0123456789abcdef"},
                      BoardCase{"OutOfRangeKeepsLowBits",
                                {16, 31, -1, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                "0fff000000000000"},
                      BoardCase{"ShortTablePadsWithZeros", {10, 11}, "ab00000000000000"},
                      BoardCase{"LongTableStopsAtSixteen",
                                {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9},
                                "1111111111111111"},
                      BoardCase{"NoSetting", nullptr, "0000000000000000"}),
    [](const ::testing::TestParamInfo<BoardCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerTest, SubmitScoreShowsTheBoardAndReportsACheckpointLast) {
  Start();
  // Earning coins and computing the level score gives the record a total above zero, so a
  // checkpoint that reported 0 could not pass by chance.
  Vandrelle::playerData->EarnCoins(5);
  Vandrelle::playerData->CalculateLevelScore();
  // State and total are taken before the submission, as they are what the checkpoint has to carry.
  const std::string state = Vandrelle::playerData->toString();
  const uint32_t total = Vandrelle::playerData->totalScore;
  ASSERT_GT(total, 0U);

  // The score offered to the board comes from this argument, cut to 1234 rather than rounded to
  // 1235, while the checkpoint reports the record's own total.
  Vandrelle::SubmitScore(1234.9, Vandrelle::ShowMainMenuScreen);

  ASSERT_EQ(leaderboard.calls.size(), 1U);
  EXPECT_EQ(leaderboard.calls[0].boardId, "c409f3a71d682e5b");
  EXPECT_EQ(leaderboard.calls[0].offeredScore, std::optional<uint32_t>(1234));
  ASSERT_EQ(tracker.reports.size(), 1U);
  EXPECT_EQ(tracker.reports[0],
            "checkpoint(" + std::to_string(total) + ",SUBMIT SCORE," + state + ")");

  // The main menu follows only once the board is closed.
  EXPECT_EQ(Registered(Vandrelle::MAIN_MENU_SCREEN)->timesAdded, 0);
  // Calling an empty std::function throws, so the callback is checked before the test plays the
  // part of the board closing.
  ASSERT_TRUE(leaderboard.calls[0].onClose);
  leaderboard.calls[0].onClose();
  // Looked up again, because the callback shows a newly made main menu and not the one whose count
  // was just checked.
  EXPECT_TRUE(IsShown(Registered(Vandrelle::MAIN_MENU_SCREEN)));
}

TEST_F(ControllerTest, SubmitScoreWithoutABoardMovesOnAtOnce) {
  Start();
  // Cleared after Start() so that only the submission meets the null services. With no board to
  // wait for, the follow-up must run within the call itself.
  game::GameServices::Current().leaderboard = nullptr;
  game::GameServices::Current().eventTracker = nullptr;
  Vandrelle::SubmitScore(10, Vandrelle::ShowMainMenuScreen);
  EXPECT_TRUE(IsShown(Registered(Vandrelle::MAIN_MENU_SCREEN)));
  EXPECT_TRUE(tracker.reports.empty());
}

TEST_F(ControllerTest, ShowScoresOffersNoScore) {
  Start();
  controller->ShowScores();
  ASSERT_EQ(leaderboard.calls.size(), 1U);
  EXPECT_EQ(leaderboard.calls[0].boardId, "c409f3a71d682e5b");
  // An empty optional means that no score is offered, which the board can tell apart from an
  // offered score of 0.
  EXPECT_FALSE(leaderboard.calls[0].offeredScore.has_value());
  EXPECT_FALSE(leaderboard.calls[0].onClose);
  EXPECT_TRUE(tracker.reports.empty());
}

TEST_F(ControllerTest, GoToOrvelLogsOpensTheMakersSiteAndReports) {
  Start();
  // Drops lines logged earlier, so the check for a non-empty log can be met only by the call under
  // test.
  env.log.clearRecent();
  Vandrelle::GoToOrvel();
  ASSERT_FALSE(env.log.recentLines().empty());
  EXPECT_EQ(env.log.recentLines().back(), "GO TO ORVEL");
  EXPECT_EQ(env.urls.opened(), std::vector<std::string>{"https://maker.example/"});
  EXPECT_EQ(tracker.reports, std::vector<std::string>{"alert(0,GO TO ORVEL,GO TO ORVEL)"});
}

TEST_F(ControllerTest, MenuAlertsAreReportedAfterTheShow) {
  Start();
  Vandrelle::ShowMainMenuScreen();
  Vandrelle::ShowCreditScreen();
  Vandrelle::ShowInstructionsScreen();
  Vandrelle::ShowContinueScreen();
  // Four screens are shown but three alerts are expected: the main menu reports nothing.
  EXPECT_EQ(tracker.reports,
            (std::vector<std::string>{"alert(0,SHOW CREDITS,SHOW CREDITS)",
                                      "alert(0,SHOW INSTRUCTIONS,SHOW INSTRUCTIONS)",
                                      "alert(0,SHOW CONTINUE,SHOW CONTINUE)"}));
  // The tracker notes the topmost screen at the moment of each report. Had the credits alert been
  // sent before the show, its entry would name the main menu.
  EXPECT_EQ(tracker.topScreenAtReport,
            (std::vector<std::string>{Vandrelle::CREDITS_SCREEN, Vandrelle::INSTRUCTIONS_SCREEN,
                                      Vandrelle::CONTINUE_SCREEN}));
}

TEST_F(ControllerTest, FpsCounterIsMadeOnceOnFirstUse) {
  // Used without Start(), so the counter must be available before any controller exists.
  const auto& first = Vandrelle::fpsCounter();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Vandrelle::fpsCounter().get(), first.get());
}

TEST_F(ControllerTest, DestroyingTheControllerForgetsTheStatics) {
  Start();
  Vandrelle::ShowMainMenuScreen();
  // The stage shares ownership of the controller, so it has to let go first; resetting the
  // fixture's pointer alone would not run the destructor.
  env.stage->removeChildren();
  controller.reset();
  EXPECT_EQ(Vandrelle::instance, nullptr);
  EXPECT_TRUE(Vandrelle::screens.empty());
  EXPECT_TRUE(Vandrelle::narratives.empty());
  EXPECT_TRUE(Vandrelle::levelsData.empty());
  EXPECT_EQ(Vandrelle::playerData, nullptr);

  // A second controller starts like the first, from the saved record.
  Start();
  EXPECT_EQ(Vandrelle::instance, controller.get());
  // A lone splash also shows that the registry was filled afresh, since the main menu had replaced
  // the splash before the first controller went away.
  EXPECT_EQ(Shown(), std::vector<rt::DisplayObject*>{Registered(Vandrelle::SPLASH_SCREEN).get()});
  EXPECT_EQ(Vandrelle::playerData->toString(), vandrelletest::kNewGameState);
}

}  // namespace

// The controller over the game's own assets and screen classes.
class ControllerOverGameAssetsTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The controller's state is static and outlives a test, so it is reset before anything is
    // registered or loaded.
    Vandrelle::ResetForNewRun();
    game::BrandingManager::Reset();
    // The real classes are registered before the assets are loaded, the same order in which
    // ControllerTest registers its fakes.
    game::RegisterAnimationClasses(env.classes);
    game::RegisterFrontEndScreenClasses(env.classes);
    game::RegisterInterstitialScreenClasses(env.classes);
    game::RegisterShopClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
  }
  void TearDown() override {
    // Stage and fixture each own a share of the controller. Both are released before the base
    // class tears down the environment the controller runs in.
    env.stage->removeChildren();
    controller.reset();
    game::BrandingManager::Reset();
    GameTest::TearDown();
  }
  std::shared_ptr<Vandrelle> controller;
};

TEST_F(ControllerOverGameAssetsTest, StartsOnTheRealSplashAndEndsACampaignOnTheRealScreens) {
  controller = std::make_shared<Vandrelle>();
  env.stage->addChild(controller);

  // The cast to the concrete class proves that the asset is bound to the real splash; a generic
  // screen under the same key would give null.
  auto splash = std::dynamic_pointer_cast<game::SplashScreen>(
      Vandrelle::screens.at(Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->parent(), controller.get());
  EXPECT_NE(std::dynamic_pointer_cast<game::MainMenuScreen>(
                Vandrelle::screens.at(Vandrelle::MAIN_MENU_SCREEN)),
            nullptr);
  // Starts at 1 because place 0 is empty by design. Here the last place is filled too, unlike with
  // the test assets.
  for (std::size_t i = 1; i < Vandrelle::narratives.size(); ++i) {
    EXPECT_NE(Vandrelle::narratives[i], nullptr) << i;
  }

  // There are 14 days, so index 13 is the last one; asking for its shop leads to the game complete
  // screen instead.
  Vandrelle::playerData->currentLevelIndex = 13;
  Vandrelle::PlayCurrentShop();
  auto complete = std::dynamic_pointer_cast<game::GameCompleteScreen>(
      Vandrelle::screens.at(Vandrelle::GAME_COMPLETE_SCREEN));
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(complete->parent(), controller.get());
  // By the time the campaign has ended the record is a new game again, so the index of 13 set
  // above is gone.
  EXPECT_EQ(Vandrelle::playerData->toString(), vandrelletest::kNewGameState);
}
