/*
 * Runs the screens shown between levels (day won, day lost, game complete, pause) on a stage with
 * loaded assets and checks their labels, tokens, buttons and effect on the game record. The
 * end-of-day screens get their results through a static playerData, which a test sets before it
 * creates the screen; the game's own record is Vandrelle::playerData. A recording leaderboard and
 * a fake level take the calls that the buttons make. Since much of this is global state, the
 * fixture sets it up before each test and clears it after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "GameTestSupport.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/Services/GameServices.h"
#include "game/Services/LeaderboardService.h"
#include "game/UI/Screens/GameCompleteScreen.h"
#include "game/UI/Screens/InterstitialScreenClasses.h"
#include "game/UI/Screens/LevelOverLoseScreen.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Screens/LevelPauseScreen.h"
#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextLabel.h"

namespace game {
namespace {

// Keeps the last request instead of showing anything. onClose is stored and not run, so a test
// sees the state between the submit and the closing of the board.
class RecordingLeaderboard : public LeaderboardService {
 public:
  void connect(const std::string&) override {}
  void showLeaderboard(const std::string&, std::optional<uint32_t> score,
                       std::function<void()> onClose) override {
    ++shows;
    offered = score;
    closeAction = std::move(onClose);
  }
  int shows = 0;
  std::optional<uint32_t> offered;
  std::function<void()> closeAction;
};

// Is a Screen so that it can be put in Vandrelle::screens, and a PausableLevel so that a resume
// can be counted.
class FakeLevel : public Screen, public PausableLevel {
 public:
  void onUnPauseLevel() override { ++unpauses; }
  int unpauses = 0;
};

class InterstitialScreensTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterAnimationClasses(env.classes);
    RegisterInterstitialScreenClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    // The service holds the address of a fixture member, so TearDown must null it before the
    // member dies.
    GameServices::Current().leaderboard = &leaderboard;
    Vandrelle::playerData = std::make_unique<PlayerData>();
    // A static that a previous test may have set; the toggle test counts on starting from false.
    Vandrelle::hasFinishedTutorial = false;
  }
  void TearDown() override {
    GameServices::Current().leaderboard = nullptr;
    LevelOverWinScreen::playerData.reset();
    LevelOverLoseScreen::playerData.reset();
    Vandrelle::screens.clear();
    Vandrelle::playerData.reset();
    GameTest::TearDown();
  }

  // ASSERT macros need a void function, so a failure here only records itself and returns null;
  // callers follow with their own ASSERT_NE before they use the screen.
  template <class T>
  std::shared_ptr<T> Show(const std::string& asset) {
    auto screen = env.assets->createAs<T>(asset);
    EXPECT_NE(screen, nullptr) << asset;
    if (screen) env.stage->addChild(screen);
    return screen;
  }
  // Sends the event straight to the button, without pointer position or hit test. A missing button
  // ends only this helper; the calling test is marked failed but goes on.
  static void Click(InterstitialScreen& screen, const std::string& name) {
    rt::Button* button = screen.GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    rt::Event event;
    event.type = rt::EventType::Click;
    button->dispatchEvent(event);
  }
  static std::string Text(InterstitialScreen& screen, const std::string& name) {
    rt::TextLabel* label = screen.GetLabel(name);
    return label != nullptr ? label->text() : "<none>";
  }
  static int Frame(InterstitialScreen& screen, const std::string& name) {
    auto* clip = dynamic_cast<rt::Clip*>(screen.findDescendantByName(name).get());
    return clip != nullptr ? clip->currentFrame() : -1;
  }
  // A day's copy: 40 coins, a turtle at 3 (idle), a mantis at 2 (fatigued), a fish at 1 (dead).
  static std::shared_ptr<PlayerData> Day() {
    auto day = std::make_shared<PlayerData>();
    day->EarnCoins(40);
    day->addPetType(Pet::PETTYPE_TURTLE, 3);
    day->addPetType(Pet::PETTYPE_MANTIS, 2)->petState = Pet::STATE_FATIGUE_IDLE;
    day->addPetType(Pet::PETTYPE_FISH, 1)->petState = Pet::STATE_DEADONTABLE;
    day->addKilledBoss(2);
    return day;
  }

  RecordingLeaderboard leaderboard;
};

TEST_F(InterstitialScreensTest, DayWonShowsTheResultsAndPetsAndCommitsTheDay) {
  LevelOverWinScreen::playerData = Day();
  auto screen = Show<LevelOverWinScreen>("Level_Over_Win_Screen");
  ASSERT_NE(screen, nullptr);
  const PlayerData& day = *LevelOverWinScreen::playerData;
  EXPECT_EQ(Text(*screen, "goldearned"), "40");
  EXPECT_EQ(Text(*screen, "petlevelsum"), std::to_string(day.GetCurrentLevelPetLevelSum()));
  EXPECT_EQ(Text(*screen, "bosskills"), "2");
  // Rules out a zero score, with which the next check could pass on a label that was never filled
  // in.
  EXPECT_NE(day.GetCurrentLevelScore(), 0u);
  EXPECT_EQ(Text(*screen, "levelscore"), std::to_string(day.GetCurrentLevelScore()));
  EXPECT_EQ(Text(*screen, "totalscore"), std::to_string(day.GetTotalScore()));
  struct Row {
    const char* kind;
    const char* level;
    uint32_t frame;
  };
  // The names are built from the kind, as in turtlelevel and turtletoken. Day never adds a frog,
  // so its row covers the unowned look: a dash for the level.
  for (const Row& row : {Row{"turtle", "3", Pet::PET_TOKEN_IDLE_FRAME},
                         Row{"mantis", "2", Pet::PET_TOKEN_FATIGUED_FRAME},
                         Row{"fish", "1", Pet::PET_TOKEN_DEAD_FRAME},
                         Row{"frog", "-", Pet::PET_TOKEN_UNOWNED_FRAME}}) {
    EXPECT_EQ(Text(*screen, std::string(row.kind) + "level"), row.level) << row.kind;
    EXPECT_EQ(Frame(*screen, std::string(row.kind) + "token"), static_cast<int>(row.frame))
        << row.kind;
  }
  env.runFrames(3);  // the tokens stay on their frames
  EXPECT_EQ(Frame(*screen, "mantistoken"), static_cast<int>(Pet::PET_TOKEN_FATIGUED_FRAME));
  // The game's record took over the day.
  EXPECT_EQ(Vandrelle::playerData->GetTotalScore(), day.GetTotalScore());
  EXPECT_EQ(Vandrelle::playerData->getPetLevel(Pet::PETTYPE_TURTLE), 3);
}

TEST_F(InterstitialScreensTest, DayLostLeavesTheGameRecordAlone) {
  LevelOverLoseScreen::playerData = Day();
  auto screen = Show<LevelOverLoseScreen>("Level_Over_Lose_Screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Text(*screen, "goldearned"), "40");
  EXPECT_EQ(Frame(*screen, "fishtoken"), static_cast<int>(Pet::PET_TOKEN_DEAD_FRAME));
  // The fixture's fresh record is still untouched: none of the day's score or pets were copied in,
  // unlike after a win.
  EXPECT_EQ(Vandrelle::playerData->GetTotalScore(), 0u);
  EXPECT_EQ(Vandrelle::playerData->getPetLevel(Pet::PETTYPE_TURTLE), 0);
}

TEST_F(InterstitialScreensTest, SubmitAndQuitSubmitsTheTotalOnceThenStartsANewRecord) {
  LevelOverLoseScreen::playerData = Day();
  auto screen = Show<LevelOverLoseScreen>("Level_Over_Lose_Screen");
  ASSERT_NE(screen, nullptr);
  const uint32_t total = LevelOverLoseScreen::playerData->GetTotalScore();
  Click(*screen, "submitandquitbutton");
  EXPECT_EQ(leaderboard.shows, 1);
  EXPECT_EQ(leaderboard.offered, std::optional<uint32_t>(total));
  EXPECT_TRUE(static_cast<bool>(leaderboard.closeAction));
  // A new game's record: a turtle at level 1 and 15 coins.
  EXPECT_EQ(Vandrelle::playerData->GetCurrentCoins(), 15u);
  EXPECT_EQ(Vandrelle::playerData->getPetLevel(Pet::PETTYPE_TURTLE), 1);
  // Both buttons are dead now.
  Click(*screen, "submitandquitbutton");
  Click(*screen, "retrybutton");
  EXPECT_EQ(leaderboard.shows, 1);
}

TEST_F(InterstitialScreensTest, GameCompleteTakesItsCopyAndFinishesTheTutorial) {
  Vandrelle::playerData->totalScore = 9876;
  auto screen = Show<GameCompleteScreen>("Game_Complete_Screen");
  ASSERT_NE(screen, nullptr);
  // With the record replaced by an empty one, the 9876 below can only come from a copy the screen
  // took earlier.
  Vandrelle::playerData = std::make_unique<PlayerData>();  // the controller clears the record
  EXPECT_TRUE(Vandrelle::GetHasFinishedTutorial());
  EXPECT_EQ(Text(*screen, "totalscore"), "9876");
  Click(*screen, "submitscorebutton");
  EXPECT_EQ(leaderboard.offered, std::optional<uint32_t>(9876));
  Click(*screen, "submitscorebutton");
  EXPECT_EQ(leaderboard.shows, 1);
}

TEST_F(InterstitialScreensTest, PauseResumesOnEscapeAndOnTheButtonUntilRemoved) {
  auto level = std::make_shared<FakeLevel>();
  // The pause screen finds the level to resume under this key, so it must be in place before
  // Escape or the button is used.
  Vandrelle::screens[Vandrelle::LEVEL_PLAY_SCREEN] = level;
  auto screen = Show<LevelPauseScreen>("Level_Pause_Screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Text(*screen, "graphicstext"), rt::StageQualityName(env.stage->quality()));
  env.stage->keyUp(rt::keys::kEscape);
  EXPECT_EQ(level->unpauses, 1);
  Click(*screen, "resumebutton");
  EXPECT_EQ(level->unpauses, 2);
  // Once off the stage the screen must no longer react to the key, or a removed pause screen would
  // resume the level again; the count stays at 2.
  env.stage->removeChild(screen.get());
  env.stage->keyUp(rt::keys::kEscape);
  EXPECT_EQ(level->unpauses, 2);
}

TEST_F(InterstitialScreensTest, PauseTutorialToggleFlipsTheFlagAndSwapsTheLook) {
  auto screen = Show<LevelPauseScreen>("Level_Pause_Screen");
  ASSERT_NE(screen, nullptr);
  rt::Button* tutorial = screen->GetButton("tutorialbutton");
  ASSERT_NE(tutorial, nullptr);
  // The resting look is compared by identity: the first click must swap in another object, the
  // second must bring back this very one.
  const auto restingBefore = tutorial->upState();
  Click(*screen, "tutorialbutton");
  EXPECT_TRUE(Vandrelle::GetHasFinishedTutorial());
  EXPECT_NE(tutorial->upState(), restingBefore);
  Click(*screen, "tutorialbutton");
  EXPECT_FALSE(Vandrelle::GetHasFinishedTutorial());
  EXPECT_EQ(tutorial->upState(), restingBefore);
}

}  // namespace
}  // namespace game
