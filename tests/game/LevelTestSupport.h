#pragma once

#include <memory>

#include "GameTestSupport.h"
#include "game/GameClasses.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"

namespace gametest {

// A level made from its art, on the stage over the real assets, with no day loaded: it never ends
// by itself.
class LevelOnStageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::Vandrelle::ResetForNewRun();
    game::RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    level = env.assets->createAs<game::LevelPlayScreen>(game::LevelPlayScreen::ASSET_CLASS);
    ASSERT_NE(level, nullptr);
    env.stage->addChild(level);
  }
  void TearDown() override {
    env.stage->removeChildren();
    level.reset();
    game::Vandrelle::ResetForNewRun();
    GameTest::TearDown();
  }

  std::shared_ptr<game::LevelPlayScreen> level;
};

}  // namespace gametest
