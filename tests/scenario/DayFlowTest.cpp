/*
 * Drives a whole headless game through day 1 by clicking buttons and queueing input, then judges
 * it by the state dump. The tests share one path: start, main menu, play, transition, table; from
 * there they pause, win, lose or submit a score. Input takes effect only as frames are stepped, so
 * a wait or a step comes between an action and its check. The dump's "saved" record is compared
 * with "playerData" to tell when progress is committed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ScenarioSupport.h"
#include "game/Entities/LevelData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"
#include "runtime/display/TextLabel.h"

namespace scenario {
namespace {

// Day 1 cut to two short waves, over before its unfed turtle tires: won by waiting.
void ShortenDayOne() {
  // The level data is static and shared by the whole game, so this edits the day itself and not a
  // copy. It has to be loaded by then, since at(0) throws on an empty list. Two waves of 3000 ms
  // make a day of about 6 seconds.
  auto& day = *game::Vandrelle::levelsData.at(0);
  day.levelBugWaves.resize(2);
  for (auto& wave : day.levelBugWaves) wave.durationMS = 3000;
}

// From a first start to day 1 on the table, through the menus.
void StartDayOne(app::Program& program, bool shortened = false) {
  // A failed ASSERT in here leaves only this helper; the calling test carries on after it.
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  // Done once the menu is up, when the levels are loaded, and before play is clicked, so that the
  // day starts with the short waves.
  if (shortened) ShortenDayOne();
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  // The transition plays first, hence the longer limit: 200 frames at 24 a second are a little
  // over 8 seconds.
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
}

// The text of a label anywhere under the controller (the day transition plays there).
std::string LabelText(const std::string& name) {
  if (game::Vandrelle::instance == nullptr) return {};
  // The cast gives null both for a missing name and for an object that is no text label; either
  // way the result is an empty string.
  auto label = std::dynamic_pointer_cast<rt::TextLabel>(
      game::Vandrelle::instance->findDescendantByName(name));
  return label ? label->text() : std::string();
}

TEST(DayFlow, PlayStartsDayOneWithItsTransition) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  // The transition plays before the table joins the display.
  auto dump = program.stateDump();
  EXPECT_EQ(dump["screens"], nlohmann::json::array()) << dump["screens"].dump();
  EXPECT_EQ(LabelText("titlebox"), "Slow But Steady.");
  EXPECT_FALSE(LabelText("hintbox").empty());
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  dump = program.stateDump();
  // The same text is expected after a submitted game, where it shows that the record was reset.
  EXPECT_EQ(dump["stateText"], "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0");
  EXPECT_EQ(dump["saved"], dump["playerData"]) << "a day starts from a save";
  EXPECT_FALSE(dump["sounds"]["loops"].contains("mainmenumusic")) << "the menu music stopped";
  ASSERT_TRUE(dump.contains("level")) << "the table's own state is in the dump";
  EXPECT_EQ(dump["level"]["isPaused"], false);
  EXPECT_EQ(dump["level"]["bugs"], nlohmann::json::array());
  EXPECT_EQ(dump["level"]["coins"], 0);
  EXPECT_EQ(dump["level"]["playerData"]["currentCoinBank"], 15);
}

TEST(DayFlow, PauseResumeRestartAndQuit) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  StartDayOne(program);
  // The pause key acts on its release, and the same event sent again resumes the day.
  program.queueInput({rt::InputEvent::Kind::KeyUp, 0, 0, rt::keys::kEscape, {}});
  program.step(1);
  EXPECT_EQ(program.stateDump()["screens"],
            nlohmann::json::array({"levelplayscreen", "levelpausescreen"}));
  EXPECT_EQ(program.stateDump()["level"]["isPaused"], true);
  program.queueInput({rt::InputEvent::Kind::KeyUp, 0, 0, rt::keys::kEscape, {}});
  program.step(1);
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"levelplayscreen"}));

  ASSERT_TRUE(ClickButton(program, "pausebutton", "levelplayscreen"));
  ASSERT_TRUE(ClickButton(program, "resumebutton", "levelpausescreen"));
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"levelplayscreen"}));

  // Restart and quit sit on the pause screen, so the day is paused afresh before each of them.
  ASSERT_TRUE(ClickButton(program, "pausebutton", "levelplayscreen"));
  ASSERT_TRUE(ClickButton(program, "restartlevelbutton", "levelpausescreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200)) << "the day starts again";

  ASSERT_TRUE(ClickButton(program, "pausebutton", "levelplayscreen"));
  ASSERT_TRUE(ClickButton(program, "quitbutton", "levelpausescreen"));
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"}));
}

TEST(DayFlow, LosingTheWindowFocusPausesTheDay) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  StartDayOne(program);
  program.queueInput({rt::InputEvent::Kind::FocusLost, 0, 0, 0, {}});
  program.step(2);
  EXPECT_EQ(program.stateDump()["screens"],
            nlohmann::json::array({"levelplayscreen", "levelpausescreen"}));
  // Unlike Escape, a lost focus must not toggle: a second one while paused would otherwise resume
  // the day behind the player's back.
  program.queueInput({rt::InputEvent::Kind::FocusLost, 0, 0, 0, {}});
  program.step(2);
  EXPECT_EQ(program.stateDump()["screens"].back(), "levelpausescreen")
      << "a paused day stays paused";
}

TEST(DayFlow, AWonDayLeadsToTheShopAndItsCoinsAreCommitted) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  StartDayOne(program, true);
  // The shortened day needs about 144 frames (6 seconds at 24 a second), so 240 leave room for the
  // win screen to appear.
  ASSERT_TRUE(StepUntilScreen(program, "leveloverwinscreen", 24 * 10));
  const auto dump = program.stateDump();
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"levelplayscreen", "leveloverwinscreen"}));
  // Winning alone does not move the record to the next day; the index is still 0 on the win
  // screen.
  EXPECT_EQ(dump["playerData"]["currentLevelIndex"], 0);
  ASSERT_TRUE(ClickButton(program, "continuebutton", "leveloverwinscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "shopscreen", 50));
  const auto atShop = program.stateDump();
  EXPECT_EQ(atShop["playerData"]["atShop"], true);
  EXPECT_EQ(atShop["saved"], atShop["playerData"]) << "entering the shop saves";
}

TEST(DayFlow, ALostDayLeavesTheSavedRecordAndRetries) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  StartDayOne(program);
  // Taken after the day has begun, because starting a day saves; an earlier copy could differ for
  // that reason alone.
  const auto before = program.stateDump()["saved"];
  // Nobody feeds the turtle: it tires, dies, and the day with it, before its waves are over.
  ASSERT_TRUE(StepUntilScreen(program, "leveloverlosescreen", 24 * 60));
  const auto lost = program.stateDump();
  EXPECT_EQ(lost["level"]["pets"][0]["state"], "deadontable");
  // Shows that the pet's death ended the day, not the clock.
  EXPECT_EQ(lost["level"]["isLevelTimeOver"], false);
  EXPECT_EQ(program.stateDump()["saved"], before);
  ASSERT_TRUE(ClickButton(program, "retrybutton", "leveloverlosescreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  // The record in play, not only the saved one, must be back to its state at the start of the day.
  EXPECT_EQ(program.stateDump()["playerData"], before);
}

TEST(DayFlow, SubmittingTheScoreShowsTheLeaderboardThenTheMenu) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  StartDayOne(program, true);
  ASSERT_TRUE(StepUntilScreen(program, "leveloverwinscreen", 24 * 10));
  // The win screen may offer either button, so the one in the dump is used and the other name is
  // the fallback.
  const auto submit = FindButton(program.stateDump(), "submitscorebutton")
                          ? std::string("submitscorebutton")
                          : std::string("submitandquitbutton");
  ASSERT_TRUE(ClickButton(program, submit));
  // The leaderboard overlay: type a name, save it, close it.
  program.queueInput({rt::InputEvent::Kind::Text, 0, 0, 0, "Kiri"});
  // Runs a frame so that the queued name is taken in before the submit button is clicked.
  program.step(1);
  ASSERT_TRUE(ClickButton(program, "submitbutton")) << program.stateDump()["buttons"].dump();
  ASSERT_TRUE(ClickButton(program, "closebutton"));
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen", 10));
  EXPECT_EQ(program.stateDump()["stateText"],
            "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0")
      << "a submitted game starts a new record";
}

}  // namespace
}  // namespace scenario
