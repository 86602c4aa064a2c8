#include <gtest/gtest.h>

#include <fstream>

#include "ScenarioSupport.h"

namespace scenario {
namespace {

constexpr const char* kNewGameState =
    "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0";

TEST(FrontEndFlow, FirstStartShowsTheSplashThenTheMainMenu) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "splashscreen", 50));
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen", 400));
  const auto dump = program.stateDump();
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

TEST(FrontEndFlow, HostileSavedRecordsStartANewGame) {
  const std::string deep(100000, '[');
  for (const std::string& saved :
       {std::string(""), std::string("{\"currentLevelIndex\": "), std::string("\x01\xff garbage"),
        std::string("{\"currentLevelIndex\": \"three\"}"), deep,
        std::string("{\"currentLevelIndex\": 1e300, \"playerCoins\": -5}")}) {
    DataDir dir;
    std::ofstream(dir.path / "playerData.json") << nlohmann::json{{"playerData", saved}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    app::Program program(GameOptions(dir));
    program.start();
    ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen")) << saved.substr(0, 40);
    EXPECT_EQ(program.stateDump()["stateText"], kNewGameState) << saved.substr(0, 40);
  }
}

}  // namespace
}  // namespace scenario
