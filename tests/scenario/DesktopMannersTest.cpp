/*
 * Checks the keyboard and quitting habits expected of a desktop program: Escape closes overlays, M
 * switches the sound, the quit button ends the run, and the help lists the keys. The tests reach a
 * screen by clicking buttons, send a key for one frame, then compare the state dump with what the
 * display objects show. Screens are looked up in the game's static map, so a program must be
 * started and the screen opened before its objects are sought.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "FrontEndSupport.h"
#include "ScenarioSupport.h"
#include "game/Entities/LevelData.h"
#include "game/UI/Screen.h"
#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TextLabel.h"

namespace scenario {
namespace {

// Queues the release of a key and runs one frame, so the effect is already in the next state dump.
void Key(app::Program& program, int code) {
  program.queueInput({rt::InputEvent::Kind::KeyUp, 0, 0, code, {}});
  program.step(1);
}

// Gives null when the screen is not in the map or its entry is empty, so callers have to test the
// result before using it.
std::shared_ptr<rt::DisplayObject> OnScreen(const std::string& screen, const std::string& name) {
  const auto found = game::Vandrelle::screens.find(screen);
  if (found == game::Vandrelle::screens.end() || !found->second) return nullptr;
  return found->second->findDescendantByName(name);
}

// From a first start through a day 1 cut short and won, to the leaderboard offered by its
// submit button.
void OpenTheLeaderboardAfterDayOne(app::Program& program) {
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  // Has to come between the menu and play: the levels are loaded by then and the day has not
  // started.
  ShortenDay(0);
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  // This one wait covers both the day's transition and the shortened day, 480 frames or 20 seconds
  // at 24 a second.
  ASSERT_TRUE(StepUntilScreen(program, "leveloverwinscreen", 24 * 20));
  ASSERT_TRUE(ClickButton(program, "submitandquitbutton", "leveloverwinscreen"));
}

TEST(DesktopManners, EscapeClosesHowToPlayAndCreditsAsTheirBackButtonsDo) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  for (const char* opener : {"instructionsbutton", "creditsbutton"}) {
    ASSERT_TRUE(ClickButton(program, opener, "mainmenuscreen"));
    ASSERT_EQ(program.stateDump()["screens"].size(), 2u) << opener;
    Key(program, rt::keys::kEscape);
    EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"})) << opener;
    // Shown again, the scroll closes again; on the bare menu Escape does nothing.
    ASSERT_TRUE(ClickButton(program, opener, "mainmenuscreen"));
    Key(program, rt::keys::kEscape);
    // The first Escape closed the scroll, so this one reaches the bare menu.
    Key(program, rt::keys::kEscape);
    EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"})) << opener;
  }
}

TEST(DesktopManners, EscapeClosesTheLeaderboardAsItsCloseButtonDoes) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  OpenTheLeaderboardAfterDayOne(program);
  ASSERT_TRUE(FindButton(program.stateDump(), "closebutton")) << "the leaderboard is up";
  Key(program, rt::keys::kEscape);
  EXPECT_FALSE(FindButton(program.stateDump(), "closebutton"));
  // The Escape frame takes the leaderboard away; the menu may need a few more frames to come up.
  EXPECT_TRUE(StepUntilScreen(program, "mainmenuscreen", 5)) << "closing leads to the menu";
}

TEST(DesktopManners, TheMenusQuitButtonEndsTheRunWithTheSavesOnDisk) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  // Read before the quit, as the reference for what must be found on disk.
  const auto saved = program.stateDump()["saved"];
  ASSERT_TRUE(saved.is_object());
  ASSERT_TRUE(ClickButton(program, "quitbutton", "mainmenuscreen"));
  const uint64_t quitAt = program.frame();
  // Steps asked for after the quit must leave the frame counter where it was.
  program.step(100);
  EXPECT_EQ(program.frame(), quitAt) << "no frame runs after the quit";
  std::ifstream in(dir.path / "playerData.json");
  ASSERT_TRUE(in.good());
  const auto store = nlohmann::json::parse(in);
  // The store keeps the record as a string that itself holds JSON, so it is parsed twice: first
  // the file, then the text under "playerData".
  EXPECT_EQ(nlohmann::json::parse(store["playerData"].get<std::string>()), saved);
}

TEST(DesktopManners, MTogglesTheSoundAsTheSoundButtonsDoAndTheTableShowsItIsOff) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  EXPECT_NE(TextsOf(OnScreen("mainmenuscreen", "soundbutton").get()).find("Sound: on"),
            std::string::npos);
  Key(program, rt::keys::kM);
  EXPECT_EQ(program.stateDump()["soundState"], "Off");
  EXPECT_NE(TextsOf(OnScreen("mainmenuscreen", "soundbutton").get()).find("Sound: off"),
            std::string::npos)
      << "the menu's button shows the sound is off";
  // Switching the sound off leaves the music among the running loops, so it is still there when
  // the sound comes back on.
  EXPECT_TRUE(program.stateDump()["sounds"]["loops"].contains("mainmenumusic"));
  Key(program, rt::keys::kM);
  EXPECT_EQ(program.stateDump()["soundState"], "On");
  EXPECT_NE(TextsOf(OnScreen("mainmenuscreen", "soundbutton").get()).find("Sound: on"),
            std::string::npos);

  // On the table: a sign while the sound is off.
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  // The sign is part of the table at all times and only its visibility changes, so this one
  // pointer serves for the rest of the test.
  auto sign = OnScreen("levelplayscreen", "soundoffsign");
  ASSERT_TRUE(sign) << "the table has a sound-off sign";
  EXPECT_FALSE(sign->visible());
  Key(program, rt::keys::kM);
  EXPECT_EQ(program.stateDump()["soundState"], "Off");
  EXPECT_TRUE(sign->visible());
  EXPECT_FALSE(sign->mouseEnabled()) << "the sign does not take the pointer";

  // Paused, the pause screen's button shows it too, and turning the sound on there hides the sign.
  Key(program, rt::keys::kEscape);
  ASSERT_EQ(program.stateDump()["screens"].back(), "levelpausescreen");
  auto pauseSound =
      std::dynamic_pointer_cast<rt::Button>(OnScreen("levelpausescreen", "soundbutton"));
  ASSERT_TRUE(pauseSound);
  // Remembers which object is the resting look while the sound is off. A toggle swaps the up and
  // down looks, so after the click the same object is expected as the down look, and after M as
  // the up look again.
  const auto offLook = pauseSound->upState();
  ASSERT_TRUE(ClickButton(program, "soundbutton", "levelpausescreen"));
  EXPECT_EQ(program.stateDump()["soundState"], "On");
  EXPECT_EQ(pauseSound->downState(), offLook) << "the button's resting look is back to on";
  EXPECT_FALSE(sign->visible());
  Key(program, rt::keys::kM);
  EXPECT_EQ(pauseSound->upState(), offLook) << "M shows on the pause screen's button";
  EXPECT_TRUE(sign->visible()) << "the sign follows while paused";
}

TEST(DesktopManners, MTypedIntoTheLeaderboardNameIsALetter) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  OpenTheLeaderboardAfterDayOne(program);
  // Typing a letter yields both a text event and a key release. Both are handled in the same frame
  // here, and the release must not reach the sound switch while a name is being typed.
  program.queueInput({rt::InputEvent::Kind::Text, 0, 0, 0, "m"});
  Key(program, rt::keys::kM);
  EXPECT_EQ(program.stateDump()["soundState"], "On");
}

TEST(DesktopManners, HowToPlayListsEveryKeyAndTheWaveStrip) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "instructionsbutton", "mainmenuscreen"));
  const auto found = game::Vandrelle::screens.find("instructionsscreen");
  ASSERT_NE(found, game::Vandrelle::screens.end());
  const std::string texts = TextsOf(found->second.get());
  // Each key is sought with a line break on both sides, so it must stand as a text of its own:
  // "F11" contains "1" and a break, but does not pass for the key 1.
  for (const char* key :
       {"1\n", "2\n", "3\n", "4\n", "5\n", "Esc\n", "Q\n", "F\n", "M\n", "F11\n", "Alt+Enter\n"}) {
    EXPECT_NE(texts.find(std::string("\n") + key), std::string::npos) << key << texts;
  }
  EXPECT_NE(texts.find("sound"), std::string::npos) << texts;
  EXPECT_NE(texts.find("full screen"), std::string::npos) << texts;
  EXPECT_NE(texts.find("strip"), std::string::npos) << texts;
  EXPECT_NE(texts.find("day's clock"), std::string::npos) << texts;
}

}  // namespace
}  // namespace scenario
