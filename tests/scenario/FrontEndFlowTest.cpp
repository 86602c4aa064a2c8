/*
 * Drives the whole program through its opening screens and checks both what it shows and what it
 * leaves on disk. The tests work on fresh data folders: where a record is needed it is put there
 * first, then a program is built on the folder, started, stepped to a named screen and clicked
 * through by button name. Results come from a new state dump after each action, because a dump
 * does not follow later changes. The later tests damage the saved record and trace it to the kept
 * file and to the note on the main menu.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "runtime/display/TextLabel.h"

namespace scenario {
namespace {

// Compared as a whole, so a change to one starting value or to the order of the parts fails the
// tests that use it.
constexpr const char* kNewGameState =
    "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0";

TEST(FrontEndFlow, FirstStartShowsTheSplashThenTheMainMenu) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "splashscreen", 50));
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen", 400));
  const auto dump = program.stateDump();
  // The full list is compared, not just its last entry, so the splash has to be gone and not
  // merely covered by the menu.
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"mainmenuscreen"}));
  EXPECT_EQ(dump["stateText"], kNewGameState);
  ASSERT_TRUE(dump["saved"].is_object()) << "a first start saves the new game";
  EXPECT_EQ(dump["saved"], dump["playerData"]);
  for (const char* name : {"playbutton", "instructionsbutton", "creditsbutton", "soundbutton",
                           "graphicsbutton", "tutorialbutton"}) {
    EXPECT_TRUE(FindButton(dump, name, "mainmenuscreen")) << name;
  }
  EXPECT_EQ(dump["sounds"]["loops"]["mainmenumusic"], 1) << "the menu music loops";
}

TEST(FrontEndFlow, SkippingTheSplashAndVisitingInstructionsAndCredits) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "splashscreen", 50));
  program.step(3);
  ASSERT_TRUE(ClickButton(program, "skipbutton", "splashscreen"));
  program.step(1);
  EXPECT_EQ(program.stateDump()["screens"].back(), "mainmenuscreen") << "the menu follows a skip";

  ASSERT_TRUE(ClickButton(program, "instructionsbutton"));
  // The instructions open on top of the menu, which stays in the list beneath them. The last entry
  // is the screen in front, and going back removes just that one.
  EXPECT_EQ(program.stateDump()["screens"],
            nlohmann::json::array({"mainmenuscreen", "instructionsscreen"}));
  ASSERT_TRUE(ClickButton(program, "backbutton", "instructionsscreen"));
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"}));

  ASSERT_TRUE(ClickButton(program, "creditsbutton"));
  EXPECT_EQ(program.stateDump()["screens"].back(), "creditsscreen");
  ASSERT_TRUE(ClickButton(program, "backbutton", "creditsscreen"));
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"}));
}

TEST(FrontEndFlow, SoundAndTutorialToggles) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  // Off after one click and On after the second also pins the starting state: sound is on in a
  // fresh folder.
  ASSERT_TRUE(ClickButton(program, "soundbutton"));
  EXPECT_EQ(program.stateDump()["soundState"], "Off");
  ASSERT_TRUE(ClickButton(program, "soundbutton"));
  EXPECT_EQ(program.stateDump()["soundState"], "On");
  ASSERT_TRUE(ClickButton(program, "tutorialbutton"));
  EXPECT_TRUE(program.stateDump()["hasFinishedTutorial"].get<bool>());
  ASSERT_TRUE(ClickButton(program, "graphicsbutton"));
  EXPECT_EQ(program.stateDump()["quality"], "medium");
}

TEST(FrontEndFlow, ASavedDayLeadsToTheContinueScreen) {
  DataDir dir;
  // The saved record moved on to day 3, as a player who stopped there would have it.
  EditFirstSave(dir, [](nlohmann::json& record) { record["currentLevelIndex"] = 2; });

  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  EXPECT_EQ(program.stateDump()["screens"].back(), "continuescreen");
}

// The note the main menu shows about kept files, or the empty text when it shows none.
std::string KeptFilesNote(app::Program& program) {
  auto note = program.stage().findDescendantByName("keptfilestext");
  // A missing object and one that is not a label both give null here, so callers cannot tell
  // either from a label with empty text.
  auto* label = dynamic_cast<rt::TextLabel*>(note.get());
  return label != nullptr ? label->text() : "";
}

std::vector<fs::path> KeptFiles(const DataDir& dir) {
  std::vector<fs::path> kept;
  // Directory order is unspecified, so callers check that there is exactly one file before they
  // take the front one.
  for (const auto& entry : fs::directory_iterator(dir.path)) {
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
      kept.push_back(entry.path());
    }
  }
  return kept;
}

// A record that cannot be read starts a new game, but it is never lost: the file is kept beside
// the store and the main menu says where, once.
TEST(FrontEndFlow, AnUnreadableRecordStartsANewGameAndTheMenuSaysWhereItIsKept) {
  // Brackets nested this deep would exhaust the stack of a reader that calls itself for each
  // level.
  const std::string deep(100000, '[');
  for (const std::string& saved :
       {std::string("{\"currentLevelIndex\": "), std::string("\x01\xff garbage"), deep}) {
    for (const bool wholeFileDamaged : {false, true}) {
      SCOPED_TRACE(saved.substr(0, 24) + (wholeFileDamaged ? " as the file" : " as the record"));
      DataDir dir;
      // As the record, the bad text is a string inside a well-formed store, so the store parses
      // and only its content fails; as the file, the store itself cannot be parsed. The replace
      // handler is needed for the \xff byte, which is not valid UTF-8 and would make dump throw by
      // default.
      const std::string file = wholeFileDamaged
                                   ? saved
                                   : nlohmann::json{{"playerData", saved}}.dump(
                                         -1, ' ', false, nlohmann::json::error_handler_t::replace);
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the program opens the file.
      std::ofstream(dir.path / "playerData.json", std::ios::binary) << file;
      {
        app::Program program(GameOptions(dir));
        program.start();
        ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
        EXPECT_EQ(program.stateDump()["stateText"], kNewGameState);
        const auto kept = KeptFiles(dir);
        ASSERT_EQ(kept.size(), 1u);
        std::ifstream in(kept.front(), std::ios::binary);
        // Binary mode on both sides makes this a byte-for-byte comparison with what was written.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file);
        EXPECT_NE(KeptFilesNote(program).find(kept.front().string()), std::string::npos)
            << KeptFilesNote(program);
      }
      // The next start reads the new game and has nothing more to tell.
      app::Program next(GameOptions(dir));
      next.start();
      ASSERT_TRUE(StepUntilScreen(next, "mainmenuscreen"));
      EXPECT_EQ(KeptFilesNote(next), "");
      // Still one file: the second start neither sets another aside nor removes the first.
      EXPECT_EQ(KeptFiles(dir).size(), 1u);
    }
  }
}

TEST(FrontEndFlow, TheNoteAboutAKeptFileIsShownOnlyOnce) {
  DataDir dir;
  std::ofstream(dir.path / "playerData.json") << "{\"playerData\": tr";
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  EXPECT_NE(KeptFilesNote(program), "");
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  // A record that was set aside leads to the play screen, as a new game does, and not to the
  // continue screen. Quitting from pause then brings the menu back within the same run, which is
  // where the note must be gone.
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  ASSERT_TRUE(ClickButton(program, "pausebutton", "levelplayscreen"));
  ASSERT_TRUE(ClickButton(program, "quitbutton", "levelpausescreen"));
  ASSERT_EQ(program.stateDump()["screens"], nlohmann::json::array({"mainmenuscreen"}));
  EXPECT_EQ(KeptFilesNote(program), "");
}

// Members of the wrong kind take their defaults; the rest of the progress is continued.
TEST(FrontEndFlow, ARecordWithOddMembersIsContinued) {
  DataDir dir;
  // The record is JSON text held as a string inside the store's own JSON, so it is parsed in two
  // steps and both succeed here.
  std::ofstream(dir.path / "playerData.json")
      << nlohmann::
             json{{"playerData",
                   R"({"currentLevelIndex": 4, "atShop": "yes", "currentCoinBank": -1, "totalScore": 3e9,
           "pets": {"turtle": {"petLevel": "3"}, "mantis": {"petLevel": 2}}})"}}
                 .dump();
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  // Index 4 gives L4, and the text "yes" for atShop falls back to S0. The coin bank of -1 wraps to
  // 4294967295, the largest 32-bit unsigned value, while 3e9 fits that type and stays 3000000000.
  // The turtle's level "3" is text and falls back to 1, but the mantis keeps its 2. LC and TC are
  // 0, not the 15 of a new game.
  EXPECT_EQ(program.stateDump()["stateText"],
            "L4S0|C4294967295|LC0|TC0|LS0|TS3000000000|BK0|1M2,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0");
  // Continuing the progress does not skip the safekeeping: the file is still set aside and the
  // menu still tells of it.
  EXPECT_EQ(KeptFiles(dir).size(), 1u);
  EXPECT_NE(KeptFilesNote(program), "");
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  EXPECT_EQ(program.stateDump()["screens"].back(), "continuescreen");
}

}  // namespace
}  // namespace scenario
