/*
 * Exercises a coin counter that holds a new total back until its own animation has played round.
 * The fixture makes the counter through the class registry and puts it on the stage, then steps
 * frames and reads the text of the counter's total label. The number set and the number shown are
 * checked apart, because they differ while the animation runs.
 */
#include "game/UI/Widgets/CoinCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTestSupport.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "runtime/display/TextLabel.h"

namespace {

class CoinCounterTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::RegisterAnimationClasses(env.classes);
    game::CoinCounter::Register(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
  }

  // A counter as a layout's "CoinCounter" layer makes it.
  std::shared_ptr<game::CoinCounter> MakeCounter() {
    auto counter = std::dynamic_pointer_cast<game::CoinCounter>(env.classes.create("CoinCounter"));
    EXPECT_NE(counter, nullptr);
    // Frames run by the test reach the counter through the stage, so without this its animation
    // would not move.
    if (counter) env.stage->addChild(counter);
    return counter;
  }

  static std::string Shown(const game::CoinCounter& counter) {
    auto* label = dynamic_cast<rt::TextLabel*>(
        counter.findDescendantByName(game::CoinCounter::TOTAL_LABEL).get());
    return label ? label->text() : "<no label>";
  }
};

TEST_F(CoinCounterTest, IsMadeFromItsAssetAndStandsStillUntilSet) {
  auto counter = MakeCounter();
  ASSERT_NE(counter, nullptr);
  EXPECT_GT(counter->totalFrames(), 1);
  EXPECT_EQ(Shown(*counter), "0");
  env.runFrames(counter->totalFrames() + 3);
  EXPECT_EQ(counter->currentFrame(), 1);
  EXPECT_FALSE(counter->isPlaying());
}

TEST_F(CoinCounterTest, ShowsTheNewTotalWhenItsAnimationComesBackToFrameOne) {
  auto counter = MakeCounter();
  ASSERT_NE(counter, nullptr);
  const int frames = counter->totalFrames();
  // One counter takes all four totals in turn, so `before` is the previous total; 4294967295 would
  // show as -1 if the label treated it as a signed 32-bit number.
  for (const uint32_t coins : {15u, 0u, 4294967295u, 1234u}) {
    SCOPED_TRACE(coins);
    const std::string before = Shown(*counter);
    counter->SetCoins(coins);
    EXPECT_EQ(counter->GetCoins(), coins);
    EXPECT_TRUE(counter->isPlaying());
    env.runFrames(frames - 2);
    // Mid-animation the old total still shows.
    EXPECT_EQ(Shown(*counter), before);
    env.runFrames(1);
    EXPECT_EQ(Shown(*counter), std::to_string(coins));
    EXPECT_EQ(counter->currentFrame(), 1);
    EXPECT_FALSE(counter->isPlaying());
  }
}

TEST_F(CoinCounterTest, ACounterOfOneFrameShowsTheTotalAtOnce) {
  auto timeline = gametest::Frames(1, "OneFrameCounter");
  // Not on the stage and no frames run, so the total has to arrive inside SetCoins itself.
  game::CoinCounter counter(timeline);
  counter.SetCoins(77);
  EXPECT_EQ(counter.GetCoins(), 77u);
  EXPECT_FALSE(counter.isPlaying());
}

}  // namespace
