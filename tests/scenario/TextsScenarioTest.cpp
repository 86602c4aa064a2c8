/*
 * Plays the front end to a given screen and searches the words displayed there. Two tests win a
 * day, the last and the first, and compare what the win screen promises next; another gathers the
 * credits and the texts of the asset classes into one string to search. The texts come from the
 * live screens, so each test must reach its screen before reading it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontEndSupport.h"
#include "ScenarioSupport.h"
#include "game/Entities/LevelData.h"
#include "game/UI/Screen.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TextLabel.h"

namespace scenario {
namespace {

std::string ScreenTexts(const std::string& key) {
  const auto found = game::Vandrelle::screens.find(key);
  // A screen that is not up gives an empty string, so a check that some word is absent means
  // little unless another check finds text there.
  return found != game::Vandrelle::screens.end() ? TextsOf(found->second.get()) : std::string();
}

// Wins the day saved at `dayIndex` (0 for day 1) from the main menu, and stops on the day-won
// screen.
void WinSavedDay(const DataDir& dir, app::Program& program, uint32_t dayIndex) {
  // The index counts from zero, so 13 is day 14. The save is edited before the program starts.
  if (dayIndex > 0) {
    EditFirstSave(dir,
                  [dayIndex](nlohmann::json& record) { record["currentLevelIndex"] = dayIndex; });
  }
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ShortenDay(dayIndex);
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  // A save past the first day puts the continue screen between the menu and the table.
  if (dayIndex > 0) {
    ASSERT_TRUE(ClickButton(program, "continuebutton", "continuescreen"));
  }
  ASSERT_TRUE(StepUntilScreen(program, "leveloverwinscreen", 24 * 20));
}

TEST(Texts, TheLastDayWonPromisesTheGameCompleteNotTheShop) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  WinSavedDay(dir, program, 13);
  const std::string texts = ScreenTexts("leveloverwinscreen");
  // The search is case-sensitive, hence both spellings; the later finds prove the screen had text
  // at all.
  EXPECT_EQ(texts.find("shop"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("Shop"), std::string::npos) << texts;
  EXPECT_NE(texts.find("last day"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Finish"), std::string::npos) << texts;
  ASSERT_TRUE(ClickButton(program, "continuebutton", "leveloverwinscreen"));
  // Compares the whole list, so no other screen may remain beside this one.
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"gamecompletescreen"}));
}

TEST(Texts, AnEarlierDayWonStillLeadsToTheShop) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  WinSavedDay(dir, program, 0);
  const std::string texts = ScreenTexts("leveloverwinscreen");
  EXPECT_NE(texts.find("The shop is open"), std::string::npos) << texts;
  EXPECT_NE(texts.find("To the Shop"), std::string::npos) << texts;
}

TEST(Texts, NoPlaceholderAddressIsShownToThePlayer) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "creditsbutton"));
  std::string texts = ScreenTexts("creditsscreen") + ScreenTexts("splashscreen");
  for (const auto& className : rt::Runtime::current().assets().classNames()) {
    texts += TextsOf(rt::Runtime::current().assets().create(className).get());
  }
  EXPECT_EQ(texts.find(".example"), std::string::npos) << texts;
  // What the credits show instead is real: the folder where this run keeps its progress.
  EXPECT_NE(ScreenTexts("creditsscreen").find(dir.path.filename().string()), std::string::npos)
      << ScreenTexts("creditsscreen");
}

}  // namespace
}  // namespace scenario
