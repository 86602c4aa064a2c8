#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "runtime/display/Stage.h"

namespace scenario {
namespace {

using game::Bug;
using game::ChopStick;
using game::LevelPlayScreen;

// Where a held press ends: a release somewhere off the table, or the window losing the focus
// with the button still down (its release never comes).
struct PressEnd {
  const char* name;
  rt::Point pointer;
  bool focusLost = false;
};
void PrintTo(const PressEnd& end, std::ostream* out) {
  *out << end.name;
}

// In stage coordinates, as the window reports them: a 1280 x 720 window shows the stage at scale
// 1.5 between bars 160 pixels wide, so its left bar lies at stage x -107 to 0; a window that keeps
// the pointer while the button is down reports a release beyond its own edges too.
const PressEnd kPressEnds[] = {
    {"LeftOfTheStage", {-30, 200}},
    {"RightOfTheStage", {700, 150}},
    {"BelowTheStage", {300, 520}},
    {"AtTheStagesFarCorner", {640, 480}},
    {"InALetterboxBar", {-80, 300}},
    {"OutOfTheWindow", {-400, -250}},
    {"FocusLostWithTheButtonDown", {-30, 200}, true},
};

class AReleaseAnywhere : public ::testing::TestWithParam<PressEnd> {
 protected:
  void SetUp() override { ASSERT_TRUE(table.StartOnAnEmptyTable()); }
  // Drags the held press off the table to the end's point, and ends it there.
  void EndThePressOffTheTable(const PressEnd& end) {
    table.MoveTo(end.pointer.x, end.pointer.y);
    table.Step();
    if (end.focusLost) {
      program.queueInput({rt::InputEvent::Kind::FocusLost, 0, 0, 0, {}});
    } else {
      table.Release();
    }
    table.Step();
  }
  [[nodiscard]] std::string HandState() const { return table.level()->Arm()->currentHandState; }

  DataDir dir;
  app::Program program{GameOptions(dir)};
  Table table{program};
};

TEST_P(AReleaseAnywhere, ThrowsTheHeldBugAndRestsTheHand) {
  const PressEnd& end = GetParam();
  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 200, 150);
  table.Step();
  table.PressAt(200, 150);
  ASSERT_EQ(bug->bugState, Bug::STATE_CAPTURED);
  ASSERT_EQ(HandState(), ChopStick::STICKSTATE_CAPTURE);

  EndThePressOffTheTable(end);
  EXPECT_EQ(bug->bugState, Bug::STATE_FALLING) << "let go: it falls";
  EXPECT_TRUE(table.level()->allBugs.Has(bug.get(), LevelPlayScreen::TAG_FALLING));
  EXPECT_EQ(HandState(), ChopStick::STICKSTATE_IDLE) << "the hand leaves its capture pose";
  EXPECT_FALSE(program.stage().isPointerDown());
}

TEST_P(AReleaseAnywhere, StopsASpecialStickStriking) {
  const PressEnd& end = GetParam();
  table.GiveSticks(ChopStick::STICKTYPE_SHOCKSTICK, 1);
  table.Key(rt::keys::kDigit1 + 1);
  table.Step();
  ASSERT_EQ(table.level()->currentStickType, ChopStick::STICKTYPE_SHOCKSTICK);
  const auto stick = table.level()->Arm()->StickOfType(ChopStick::STICKTYPE_SHOCKSTICK);
  ASSERT_NE(stick, nullptr);
  table.PressAt(300, 150);
  ASSERT_EQ(HandState(), ChopStick::STICKSTATE_CAPTURE);
  EndThePressOffTheTable(end);
  const double fuel = stick->fuelCurrent;
  EXPECT_EQ(HandState(), ChopStick::STICKSTATE_IDLE);

  // Back over the table with the button up, across two bugs: nothing is struck, nothing spent.
  auto first = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 250, 200);
  auto second = table.PlaceBug(Bug::BUGTYPE_FLY, 380, 120);
  if (end.focusLost) table.Key(rt::keys::kEscape);  // the lost focus paused the day
  for (const auto& over : {rt::Point{250, 200}, rt::Point{380, 120}}) {
    table.MoveTo(over.x, over.y);
    table.Step(3);
  }
  EXPECT_FALSE(table.level()->IsPaused());
  EXPECT_EQ(first->bugState, Bug::STATE_MOVING);
  EXPECT_EQ(second->bugState, Bug::STATE_MOVING);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, fuel) << "no charge spent with the button up";
  EXPECT_EQ(HandState(), ChopStick::STICKSTATE_IDLE);
}

INSTANTIATE_TEST_SUITE_P(OffTheTable, AReleaseAnywhere, ::testing::ValuesIn(kPressEnds),
                         [](const ::testing::TestParamInfo<PressEnd>& param) {
                           return std::string(param.param.name);
                         });

// ---- Nothing drawn over the table takes the pointer -------------------------------------------

// Whether a press at the point would reach the table's press catcher.
bool ReachesThePressCatcher(const rt::Stage& stage, const LevelPlayScreen& level, rt::Point at) {
  const rt::DisplayObject* target = stage.targetAt(at);
  for (const rt::DisplayObject* o = target; o != nullptr; o = o->parent()) {
    if (o == level.captureLayer.get()) return true;
  }
  return false;
}

TEST(TablePointer, ABossDeathLetsPressesThroughToTheTable) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  auto level = table.level();
  auto boss = table.PlaceBoss(Bug::BUGTYPE_BEE, 5, 300, 330);
  table.Step();
  const std::size_t drawnBefore = level->numChildren();
  table.PressAt(302, 330);
  table.Release();
  table.Step();
  ASSERT_TRUE(boss->isDead) << "one hit of the normal stick was all it had";
  ASSERT_GT(level->numChildren(), drawnBefore) << "the boss's death is drawn over the table";
  const auto death = level->getChildAt(level->numChildren() - 1);
  ASSERT_NE(death, level->captureLayer);

  int lost = 0;
  for (double x = 10; x < 580; x += 40) {
    for (double y = 10; y < 480; y += 40) {
      if (x >= LevelPlayScreen::CaptureBoundBox.right() && y < 360) continue;
      if (!ReachesThePressCatcher(program.stage(), *level, {x, y})) ++lost;
    }
  }
  EXPECT_EQ(lost, 0) << "points of the table where a press is lost during the boss's death";

  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 200, 150);
  table.Step();
  ASSERT_NE(death->parent(), nullptr) << "still dying";
  table.PressAt(200, 150);
  EXPECT_EQ(bug->bugState, Bug::STATE_CAPTURED) << "caught during the boss's death";
  table.Release();
  table.Step();

  auto& cookies = level->allCookies;
  ASSERT_EQ(cookies.GetDictForTag("all").size(), 1U) << "the boss's loot";
  auto loot = std::dynamic_pointer_cast<game::Cookie>(cookies.GetDictForTag("all").snapshot()[0]);
  ASSERT_TRUE(table.StepUntil(
      [&] { return loot->y() + 30 >= game::Cookie::TABLE_LINE || death->parent() == nullptr; },
      20));
  ASSERT_NE(death->parent(), nullptr) << "the loot reached the table while the boss was dying";
  table.PressAt(loot->x(), 420);
  EXPECT_EQ(loot->cookieState, game::Cookie::STATE_BREAKING) << "struck during the boss's death";
  EXPECT_NE(death->parent(), nullptr);
}

}  // namespace
}  // namespace scenario
