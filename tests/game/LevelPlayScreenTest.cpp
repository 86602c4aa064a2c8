/*
 * Plays the first day through the real controller and checks how the table comes in, pauses, is
 * won, is lost and is drawn. The fixture puts the controller on the stage; PlayDay then starts the
 * day and runs its transition out, and the tests step frames while reading the level and the other
 * screens from the controller's static registry. The controller holds the saved progress and the
 * level a working copy, which reaches the saved record by way of the won screen but not after a
 * loss. Changes to a day's data must come before the day is started.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Branding/BrandingManager.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/Services/GameServices.h"
#include "game/UI/Screens/LevelOverLoseScreen.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/Utils/FPSCounter.h"
#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/CairoCompositor.h"

namespace game {
namespace {

// The real controller over the real assets, playing the first day.
class LevelPlayScreenTest : public gametest::GameTest {
 protected:
  // Much of the game's state is static and outlives a test, so it is put back to its defaults
  // before the controller is made.
  void SetUp() override {
    GameTest::SetUp();
    Vandrelle::ResetForNewRun();
    BrandingManager::Reset();
    GameServices::Current() = GameServices{};
    RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    controller = std::make_shared<Vandrelle>();
    env.stage->addChild(controller);
  }
  // The win and lose screens keep the level's player data in static pointers, which would
  // otherwise carry one test's progress into the next.
  void TearDown() override {
    env.stage->removeChildren();
    controller.reset();
    LevelOverWinScreen::playerData.reset();
    LevelOverLoseScreen::playerData.reset();
    Vandrelle::ResetForNewRun();
    BrandingManager::Reset();
    GameTest::TearDown();
  }

  static std::shared_ptr<Screen> Registered(const std::string& key) {
    auto found = Vandrelle::screens.find(key);
    return found != Vandrelle::screens.end() ? found->second : nullptr;
  }
  // Looked up afresh at each call, because a retry puts a new level under the same key. The result
  // is null when no level is registered or the entry is of another type.
  static std::shared_ptr<LevelPlayScreen> Level() {
    return std::dynamic_pointer_cast<LevelPlayScreen>(Registered(Vandrelle::LEVEL_PLAY_SCREEN));
  }
  // The topmost child of the controller.
  [[nodiscard]] rt::DisplayObject* Top() const {
    if (controller->numChildren() == 0) return nullptr;
    return controller->getChildAt(controller->numChildren() - 1).get();
  }
  // Starts the current day and plays its transition to the end.
  std::shared_ptr<LevelPlayScreen> PlayDay() {
    Vandrelle::PlayCurrentLevel();
    auto level = Level();
    auto* transition = dynamic_cast<rt::Clip*>(Top());
    if (level == nullptr || transition == nullptr) return nullptr;
    // A clip starts on frame 1, so totalFrames steps are one more than it needs to reach its last
    // frame, where the table comes in. With 72 frames the table arrives at step 71 and has one
    // further frame behind it when PlayDay returns.
    env.runFrames(transition->totalFrames());
    return level;
  }
  static std::string Text(const rt::DisplayObjectContainer& root, const std::string& name) {
    auto* label = dynamic_cast<rt::TextLabel*>(root.findDescendantByName(name).get());
    return label != nullptr ? label->text() : "<none>";
  }
  // Sends the click straight to the named button without a hit test, so whatever lies over the
  // button plays no part. A failed assertion here returns from this helper only; the test itself
  // goes on.
  static void Click(const rt::DisplayObjectContainer& root, const std::string& name) {
    auto button = root.findDescendantByName(name);
    ASSERT_NE(button, nullptr) << name;
    rt::Event event;
    event.type = rt::EventType::Click;
    button->dispatchEvent(event);
  }
  static bool InCatcher(const LevelPlayScreen& level, const rt::DisplayObject* target) {
    const auto* layer = level.captureLayer.get();
    return target != nullptr && (target == layer || target->parent() == layer);
  }
  // Frames until the day's waves have all run out.
  [[nodiscard]] int FramesOfDay(const LevelData& day) const {
    // The division is cut to a whole number and two frames are added as slack. At 24 frames a
    // second, two waves of 3000 ms come to 6000 ms, or about 144 frames, and the result is about
    // 146.
    double total = 0;
    for (const auto& wave : day.levelBugWaves) total += wave.durationMS;
    return static_cast<int>(total / env.frameMs()) + 2;
  }

  std::shared_ptr<Vandrelle> controller;
};

struct HintCase {
  bool showHintHeader;
};

class DayTransitionTest : public LevelPlayScreenTest,
                          public ::testing::WithParamInterface<HintCase> {};

TEST_P(DayTransitionTest, ShowsTheDayThenLetsTheTableIn) {
  ASSERT_FALSE(Vandrelle::levelsData.empty());
  Vandrelle::levelsData[0]->showHintHeader = GetParam().showHintHeader;
  Vandrelle::PlayCurrentLevel();
  auto level = Level();
  ASSERT_NE(level, nullptr);
  auto* transition = dynamic_cast<rt::Clip*>(Top());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->className(), LevelPlayScreen::TRANSITION_CLASS);
  EXPECT_GE(transition->totalFrames(), 72);
  EXPECT_LE(transition->totalFrames(), 96);

  EXPECT_EQ(Text(*transition, "titlebox"), "Slow But Steady.");
  EXPECT_EQ(Text(*transition, "hintbox"), "Don't forget to break your cookies!");
  EXPECT_EQ(Text(*transition, "daynumber"), "1");
  EXPECT_EQ(Text(*transition, "daydisplay"), "1");
  auto header = transition->findDescendantByName("hintheader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->visible(), GetParam().showHintHeader);

  // The transition ends on its last frame.
  env.runFrames(transition->totalFrames() - 2);
  // From frame 1, two steps fewer than the total reach the last frame but one: 70 steps of a
  // 72-frame clip stop at frame 71. The next single step has to bring the table in and take the
  // transition off.
  EXPECT_EQ(level->parent(), nullptr) << "the table waits for the transition";
  env.runFrames(1);
  EXPECT_EQ(level->parent(), controller.get());
  EXPECT_EQ(transition->parent(), nullptr);
  EXPECT_EQ(Text(*level, "daydisplay"), "1");
}

INSTANTIATE_TEST_SUITE_P(HintHeader, DayTransitionTest,
                         ::testing::Values(HintCase{true}, HintCase{false}));

TEST_F(LevelPlayScreenTest, StacksItsLayersOverTheContent) {
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  const std::vector<std::string> layers = {"fishLayer",   "bugLayer",       "frogLayer",
                                           "petLayer",    "mantisLayer",    "frontUILayer",
                                           "cookieLayer", "narrativeLayer", "captureLayer"};
  // Keeps the subtraction below from wrapping when the level has fewer than nine children. The
  // layers are matched from the end of the child list, so the art's own content may come before
  // them in any number, and the capture layer must lie on top, where it meets presses first.
  ASSERT_GE(level->numChildren(), layers.size());
  const std::size_t first = level->numChildren() - layers.size();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ(level->getChildAt(first + i)->name(), layers[i]) << i;
  }
  EXPECT_EQ(level->findDescendantByName("narrativeLayer").get(), level->narrativeLayer.get());

  std::vector<std::string> front;
  for (const auto& child : level->frontUILayer->children()) front.push_back(child->name());
  EXPECT_EQ(front,
            (std::vector<std::string>{"pausebutton", "mantistoken", "mantislevel", "turtletoken",
                                      "turtlelevel", "frogtoken", "froglevel", "fishtoken",
                                      "fishlevel", "chopstickbandolier", "chopstickmeter"}));
  EXPECT_NE(level->findDescendantByName("coincounter"), nullptr);

  // The press catcher takes presses in both zones and nowhere else.
  for (const rt::Point p : {rt::Point{300, 100}, rt::Point{300, 370}, rt::Point{579, 400}}) {
    // The two zones differ in width: x = 570 is outside at y = 100, as checked below, while x =
    // 579 is still inside at y = 400.
    rt::DisplayObject* target = env.stage->targetAt(p);
    EXPECT_TRUE(InCatcher(*level, target)) << p.x << "," << p.y;
  }
  EXPECT_FALSE(InCatcher(*level, env.stage->targetAt({570, 100})));
  EXPECT_FALSE(InCatcher(*level, env.stage->targetAt({600, 34})));
}

TEST_F(LevelPlayScreenTest, StartsFromAWorkingCopyWithTheTurtleAndTheCoins) {
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->WorkingPlayerData(), nullptr);
  EXPECT_NE(level->WorkingPlayerData().get(), Vandrelle::playerData.get());
  // The same progress, with the day's own counts cleared.
  PlayerData expected;
  expected.UpdatePlayerData(*Vandrelle::playerData);
  expected.ResetLevelStats();
  EXPECT_EQ(level->WorkingPlayerData()->toString(), expected.toString());
  EXPECT_EQ(level->WorkingPlayerData()->GetCurrentCoins(), 15u);
  EXPECT_EQ(Text(*level, "turtlelevel"), "1");
  EXPECT_EQ(Text(*level, "mantislevel"), "-");
  auto* turtle = dynamic_cast<rt::Clip*>(level->findDescendantByName("turtletoken").get());
  auto* fish = dynamic_cast<rt::Clip*>(level->findDescendantByName("fishtoken").get());
  ASSERT_NE(turtle, nullptr);
  ASSERT_NE(fish, nullptr);
  // The token's frame shows ownership: the turtle is owned from the start and idles, while the
  // fish is not owned yet. The level texts follow the same idea, with a number for the turtle and
  // a dash for the mantis.
  EXPECT_EQ(turtle->currentFrame(), static_cast<int>(Pet::PET_TOKEN_IDLE_FRAME));
  EXPECT_EQ(fish->currentFrame(), static_cast<int>(Pet::PET_TOKEN_UNOWNED_FRAME));
}

enum class PauseWay { Escape, PauseButton };

class PauseTest : public LevelPlayScreenTest, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(PauseTest, PausesUnderThePauseScreenAndResumesWithEscape) {
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  env.runFrames(3);
  if (GetParam() == PauseWay::Escape) {
    env.stage->keyUp(rt::keys::kEscape);
  } else {
    Click(*level, "pausebutton");
  }
  EXPECT_TRUE(level->IsPaused());
  auto pause = Registered(Vandrelle::LEVEL_PAUSE_SCREEN);
  ASSERT_NE(pause, nullptr);
  env.runFrames(30);  // the pause screen's own entrance, if any
  EXPECT_EQ(pause->parent(), controller.get());
  EXPECT_EQ(Top(), pause.get());
  EXPECT_EQ(level->parent(), controller.get()) << "the table stays beneath";
  // Sampled only once the game is paused, so the 24 frames that follow, about one second, must
  // leave it exactly as it is.
  const uint32_t pausedAt = level->WaveTimer()->waveTimer.counterMS;
  env.runFrames(24);
  EXPECT_EQ(level->WaveTimer()->waveTimer.counterMS, pausedAt);

  env.stage->keyUp(rt::keys::kEscape);
  env.runFrames(30);
  EXPECT_FALSE(level->IsPaused());
  EXPECT_EQ(pause->parent(), nullptr);
  EXPECT_EQ(Top(), level.get());
  const uint32_t resumedAt = level->WaveTimer()->waveTimer.counterMS;
  env.runFrames(24);
  EXPECT_GT(level->WaveTimer()->waveTimer.counterMS, resumedAt);
  // Since pausedAt, 54 frames have run after the resume, at most 2250 ms at 24 frames a second.
  // Had the 24 paused frames counted too, the sum would be 3250 ms and pass the limit.
  EXPECT_LT(level->WaveTimer()->waveTimer.counterMS - pausedAt, 3000u)
      << "the paused time is not counted";

  // Running again, Escape pauses again.
  env.stage->keyUp(rt::keys::kEscape);
  EXPECT_TRUE(level->IsPaused());
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseTest,
                         ::testing::Values(PauseWay::Escape, PauseWay::PauseButton));

TEST_F(LevelPlayScreenTest, FTogglesTheFrameRateCounterOverTheTable) {
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  env.stage->keyUp(rt::keys::kF);
  ASSERT_EQ(Vandrelle::fpsCounter()->parent(), level.get());
  EXPECT_EQ(level->getChildAt(level->numChildren() - 1), Vandrelle::fpsCounter());
  EXPECT_EQ(Vandrelle::fpsCounter()->y(), 400);
  env.stage->keyUp(rt::keys::kF);
  EXPECT_EQ(Vandrelle::fpsCounter()->parent(), nullptr);
}

TEST_F(LevelPlayScreenTest, TheDayIsWonWhenItsTimeRunsOutAndTheRecordTakesItOnTheWonScreen) {
  // Short waves, over before the day's unfed turtle could tire.
  LevelData& day = *Vandrelle::levelsData[0];
  day.levelBugWaves.resize(2);
  for (auto& wave : day.levelBugWaves) wave.durationMS = 3000;
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  const std::string before = Vandrelle::playerData->toString();
  // As if a coin cookie had paid out during the day.
  level->WorkingPlayerData()->EarnCoins(40);
  // With about 146 frames expected, the first stretch stops near 142 and the second ends near 148,
  // so the win has to fall inside a window of six frames. PlayDay has already run one frame of the
  // day, which the slack covers.
  const int frames = FramesOfDay(*level->CurrentLevelData());
  env.runFrames(frames - 4);
  EXPECT_EQ(Registered(Vandrelle::LEVEL_OVER_WIN_SCREEN)->parent(), nullptr) << "too early";
  EXPECT_FALSE(level->IsPaused());
  env.runFrames(6);
  EXPECT_TRUE(level->IsPaused());
  EXPECT_EQ(LevelOverWinScreen::playerData, level->WorkingPlayerData());
  EXPECT_EQ(Vandrelle::playerData->toString(), before) << "untouched until the won screen";

  auto won = Registered(Vandrelle::LEVEL_OVER_WIN_SCREEN);
  ASSERT_NE(won, nullptr);
  env.runFrames(40);
  EXPECT_EQ(won->parent(), controller.get());
  EXPECT_EQ(Top(), won.get());
  EXPECT_EQ(level->parent(), controller.get());
  // The 15 starting coins plus the 40 earned make 55, which shows that the working record has been
  // taken over once the won screen is up.
  EXPECT_EQ(Vandrelle::playerData->GetCurrentCoins(), 55u);
}

TEST_F(LevelPlayScreenTest, WavesShowTheirNarrativesOnlyWhileTheTutorialIsUnfinished) {
  LevelData& day = *Vandrelle::levelsData[0];
  day.levelBugWaves.clear();
  // The last argument picks the entry of Vandrelle::narratives that the wave shows. The waves hold
  // no bugs, so only their times matter.
  day.addBugWave({}, 500, 3);
  day.addBugWave({}, 500, 4);
  day.addBugWave({}, 500, 5);
  Vandrelle::SetHasFinishedTutorial(false);
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  env.runFrames(2);
  ASSERT_EQ(level->narrativeLayer->numChildren(), 1u) << "the first wave's narrative";
  EXPECT_EQ(level->narrativeLayer->getChildAt(0).get(),
            static_cast<rt::DisplayObject*>(Vandrelle::narratives[3].get()));
  EXPECT_FALSE(level->IsPaused()) << "play goes on under it";

  // Marked finished (as on the pause screen), the later waves show none.
  Vandrelle::SetHasFinishedTutorial(true);
  level->narrativeLayer->removeChildren();
  // About 26 frames at 24 a second carry the day past the starts at 500 and 1000 ms but not to its
  // end at 1500 ms, so both later waves begin and the day is not yet won. The layer was emptied
  // first, so that the first wave's narrative is not counted.
  env.runFrames(static_cast<int>(1100 / env.frameMs()));
  EXPECT_EQ(level->narrativeLayer->numChildren(), 0u);
}

TEST_F(LevelPlayScreenTest, ADayWithoutWavesIsWonInItsFirstFrame) {
  Vandrelle::levelsData[0]->levelBugWaves.clear();
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->IsPaused()) << "won as the table came in";
  EXPECT_EQ(LevelOverWinScreen::playerData, level->WorkingPlayerData());
}

TEST_F(LevelPlayScreenTest, RetryAfterALossReplaysTheDayFromTheSavedProgress) {
  auto level = PlayDay();
  ASSERT_NE(level, nullptr);
  const std::string before = Vandrelle::playerData->toString();
  level->WorkingPlayerData()->EarnCoins(40);
  // No pet walks the table yet, so the loss is called directly.
  level->onLoseLevel();
  EXPECT_TRUE(level->IsPaused());
  EXPECT_EQ(LevelOverLoseScreen::playerData, level->WorkingPlayerData());
  auto lost =
      std::dynamic_pointer_cast<LevelOverLoseScreen>(Registered(Vandrelle::LEVEL_OVER_LOSE_SCREEN));
  ASSERT_NE(lost, nullptr);
  env.runFrames(40);
  EXPECT_EQ(Top(), lost.get());
  EXPECT_EQ(Vandrelle::playerData->toString(), before);

  lost->onRetryButtonClick();
  auto again = Level();
  ASSERT_NE(again, nullptr);
  // The old level is still held here, so its address cannot be reused and the comparison does
  // prove that a new one was made.
  EXPECT_NE(again, level);
  auto* transition = dynamic_cast<rt::Clip*>(Top());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(Text(*transition, "titlebox"), "Slow But Steady.");
  env.runFrames(transition->totalFrames());
  EXPECT_EQ(again->parent(), controller.get());
  EXPECT_EQ(again->WorkingPlayerData()->GetCurrentCoins(), 15u);
  PlayerData expected;
  expected.UpdatePlayerData(*Vandrelle::playerData);
  expected.ResetLevelStats();
  EXPECT_EQ(again->WorkingPlayerData()->toString(), expected.toString());
  EXPECT_EQ(Vandrelle::playerData->toString(), before);
  EXPECT_FALSE(again->IsPaused());
}

// Pictures of the table and of the day card, for a person to look at: set VANDRELLE_LEVEL_PNG to
// a folder to keep them.
TEST_F(LevelPlayScreenTest, DrawsTheTableAndTheDayCard) {
  const char* folder = std::getenv("VANDRELLE_LEVEL_PNG");
  const std::filesystem::path out = folder != nullptr ? folder : env.storeFolder.path();
  Vandrelle::PlayCurrentLevel();
  auto* transition = dynamic_cast<rt::Clip*>(Top());
  ASSERT_NE(transition, nullptr);
  for (int frame : {10, 40, 76}) {
    // Only the difference is run, as the clip moves on by itself: from frame 1 that is 9 steps to
    // 10, then 30 to 40 and 36 to 76.
    env.runFrames(frame - transition->currentFrame());
    const auto file = out / ("day-transition-" + std::to_string(frame) + ".png");
    ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
  }
  env.runFrames(transition->totalFrames());
  ASSERT_EQ(Top(), Level().get());
  for (double scale : {1.0, 2.0}) {
    const auto file = out / ("level-play-" + std::to_string(static_cast<int>(scale)) + "x.png");
    ASSERT_TRUE(rt::WriteStagePng(*env.stage, scale, file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
  }
}

}  // namespace
}  // namespace game
