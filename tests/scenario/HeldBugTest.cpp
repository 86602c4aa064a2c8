#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/UI/Widgets/NinjaArm.h"

namespace scenario {
namespace {

using game::Bug;
using game::LevelPlayScreen;

// How far a held bug may hang from the tips of the sticks as drawn.
constexpr double kHoldSlack = 3;

// Where the tips of the sticks in hand are drawn on the stage: the sticks' art meets at the
// capture offset from the hand point.
rt::Point DrawnTips(const game::NinjaArm& arm) {
  return arm.handPlaceholder->localToGlobal(
      {LevelPlayScreen::CaptureHandXOffset, LevelPlayScreen::CaptureHandYOffset});
}

rt::Point DrawnAt(const Bug& bug) {
  return bug.parent()->localToGlobal({bug.x(), bug.y()});
}

TEST(HeldBug, HangsInTheDrawnHandWhereverThePointerGoes) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 300, 200);
  table.Step();
  table.PressAt(300, 200);
  ASSERT_EQ(bug->bugState, Bug::STATE_CAPTURED);
  const game::NinjaArm& arm = *table.level()->Arm();

  // The whole capture zone and a margin past it, where the drag may go.
  int strayed = 0;
  std::ostringstream where;
  for (double y = -20; y <= 400; y += 30) {
    for (double x = -20; x <= 600; x += 30) {
      table.MoveTo(x, y);
      table.Step();
      ASSERT_EQ(bug->bugState, Bug::STATE_CAPTURED) << "held at (" << x << ", " << y << ")";
      const rt::Point tips = DrawnTips(arm);
      const rt::Point drawn = DrawnAt(*bug);
      const double off = std::hypot(drawn.x - tips.x, drawn.y - tips.y);
      if (off > kHoldSlack) {
        ++strayed;
        where << " (" << x << ", " << y << "): " << off;
      }
    }
  }
  EXPECT_EQ(strayed, 0) << "pointer points where the bug hangs away from the tips:" << where.str();
}

// The share of a box's points that the hand reaches.
double ShareWithinReach(const game::NinjaArm& arm, const rt::Rect& box) {
  int reached = 0;
  int all = 0;
  for (double y = box.top(); y <= box.top() + box.height; y += 5) {
    for (double x = box.left(); x <= box.right(); x += 5) {
      const rt::Point hand = arm.ReachGlobal(x, y);
      ++all;
      if (std::hypot(hand.x - x, hand.y - y) < 1) ++reached;
    }
  }
  return static_cast<double>(reached) / all;
}

TEST(HeldBug, TheArmReachesNearlyAllOfWhereBugsFlyAndArrive) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  const game::NinjaArm& arm = *table.level()->Arm();
  EXPECT_GE(ShareWithinReach(arm, LevelPlayScreen::BugAliveBoundBox), 0.985);
  EXPECT_GE(ShareWithinReach(arm, LevelPlayScreen::WindowLeftBoundBox), 0.97);
  EXPECT_DOUBLE_EQ(ShareWithinReach(arm, LevelPlayScreen::WindowRightBoundBox), 1);
}

}  // namespace
}  // namespace scenario
