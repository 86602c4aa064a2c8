/*
 * Drives the whole program headless from a saved game, through the menus and into the shop, then
 * checks purchases by the sounds they play and the record they leave. Each state dump hands over
 * the single sounds played since the dump before, so every check depends on when the last dump was
 * taken. Coins spent in the shop reach the player's record only when shopping is done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ScenarioSupport.h"

namespace scenario {
namespace {

// Leaves a saved game at the shop after day 1 with `coins` in the bank.
void SaveGameAtTheShop(const DataDir& dir, uint32_t coins) {
  EditFirstSave(dir, [coins](nlohmann::json& record) {
    record["atShop"] = true;
    record["currentCoinBank"] = coins;
  });
}

// Searches the dump it is given, not the program, so several keys can be checked against one dump.
bool Played(const nlohmann::json& dump, const std::string& key) {
  const auto& singles = dump["sounds"]["singles"];
  return std::find(singles.begin(), singles.end(), key) != singles.end();
}

TEST(ShopFlow, BuyingTooExpensiveOutOfStockAndDone) {
  DataDir dir;
  SaveGameAtTheShop(dir, 40);
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "continuebutton", "continuescreen"));
  ASSERT_TRUE(StepUntilScreen(program, "shopscreen", 10));
  (void)program.stateDump();  // forget the sounds so far

  ASSERT_TRUE(ClickButton(program, "buyshockstickbutton", "shopscreen"));
  auto dump = program.stateDump();
  EXPECT_TRUE(Played(dump, "shopbuysticks")) << dump["sounds"].dump();

  // 10 coins are left: a second shock stick (30) is too expensive.
  ASSERT_TRUE(ClickButton(program, "buyshockstickbutton", "shopscreen"));
  dump = program.stateDump();
  EXPECT_TRUE(Played(dump, "shopbuzz")) << dump["sounds"].dump();
  EXPECT_FALSE(Played(dump, "shopbuysticks"));

  // Day 1's shop has no frog: its button buys nothing.
  ASSERT_TRUE(ClickButton(program, "oosfrogbutton", "shopscreen"));
  dump = program.stateDump();
  EXPECT_FALSE(Played(dump, "shopbuypet"));
  // The first stick has already cost 30, yet the record still reads 40.
  EXPECT_EQ(dump["playerData"]["currentCoinBank"], 40) << "the shop works on its own copy";

  ASSERT_TRUE(ClickButton(program, "doneshoppingbutton", "shopscreen"));
  // The record is read only after these frames have run. The bank is then 40 - 30 = 10.
  program.step(2);
  dump = program.stateDump();
  EXPECT_EQ(dump["playerData"]["currentLevelIndex"], 1);
  EXPECT_EQ(dump["playerData"]["atShop"], false);
  EXPECT_EQ(dump["playerData"]["currentCoinBank"], 10);
  EXPECT_TRUE(dump["playerData"]["sticks"].contains("shockstick")) << dump["playerData"].dump();
  EXPECT_EQ(dump["saved"], dump["playerData"]) << "the next day starts from a save";
  EXPECT_FALSE(FindButton(dump, "doneshoppingbutton")) << "the shop has gone";
}

}  // namespace
}  // namespace scenario
