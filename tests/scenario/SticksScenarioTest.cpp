/*
 * Strikes bugs, a boss and cookies with each kind of chopstick on a real headless table, and
 * checks bug states, fuel, sounds and the player's record. The tests start from an empty table and
 * place their own targets, so nothing else is there to be struck by accident. Reading the singles
 * empties them, so a test discards the old ones before the stroke it wants to judge. Bugs, sticks
 * and cookies are held by shared pointers, which lets a test look at them after the game has
 * dropped them. Effects of a press are checked straight after PressAt, before any further frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinCookie.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Event.h"
#include "runtime/display/TextLabel.h"

namespace scenario {
namespace {

using game::Bug;
using game::ChopStick;
using game::LevelPlayScreen;
using Registry = LevelPlayScreen::Registry;

// Where a held bug hangs, measured from the pointer. The tests add these to the pointer's position
// to get the place they expect.
constexpr double kHoldX = LevelPlayScreen::CaptureHandXOffset;
constexpr double kHoldY = LevelPlayScreen::CaptureHandYOffset;
// The line on which thrown bugs come to rest.
const double kBugTableLine = LevelPlayScreen::BugDeadBoundBox.bottom();

// Looks the bug up by its address, so two bugs of one species are never mistaken for each other.
bool HasTag(Table& table, const Bug& bug, const std::string& tag) {
  return table.level()->allBugs.Has(&bug, tag);
}
// The registry's catch-all tag goes with the bug's state tag, so this holds whether the bug is
// flying, held, falling or dead on the table.
bool OnTable(Table& table, const Bug& bug) {
  return HasTag(table, bug, Registry::ALL_TAG);
}

// The key that picks a stick kind on the table: 1 for the normal stick, then 2 to 5.
int KeyFor(const std::string& kind) {
  // The order has to match the digit keys, because a kind's index is added to the code of key 1.
  // The sticky stick has index 3 and so gets key 4. An unknown kind gives 0.
  const std::vector<std::string> order = {
      ChopStick::STICKTYPE_NORMAL, ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_BOOMSTICK,
      ChopStick::STICKTYPE_STICKYSTICK, ChopStick::STICKTYPE_DIMMAKSTICK};
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == kind) return rt::keys::kDigit1 + static_cast<int>(i);
  }
  return 0;
}

// Gives the day's record `quantity` sticks of the kind and shows them on the table the way a
// stick cookie's payout does (the button, the quantities, the arm holding the record's sticks),
// then picks the kind with its key.
void GiveAndPickStick(Table& table, const std::string& kind, int32_t quantity) {
  // The assertion further down ends only this helper, not the test that called it. Callers check
  // HasFatalFailure() afterwards for that reason.
  table.GiveSticks(kind, quantity);
  auto* bandolier = table.level()->Bandolier();
  const auto button = bandolier->ButtonFor(kind);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->visible()) << "the bandolier offers the " << kind;
  table.Key(KeyFor(kind));
  // The key is only queued until a frame runs, so the buttons are looked at after this step.
  table.Step();
  EXPECT_FALSE(button->visible()) << "the stick in hand leaves its place in the bandolier";
  const auto normal = bandolier->ButtonFor(ChopStick::STICKTYPE_NORMAL);
  EXPECT_TRUE(normal != nullptr && normal->visible()) << "the normal stick is offered instead";
}

// The record's stick of the kind, or null once the kind is gone.
std::shared_ptr<ChopStick> StickOf(Table& table, const std::string& kind) {
  // Uses find because indexing the map would add an empty entry for a missing kind, and the record
  // would then seem to hold it.
  const auto& inventory = table.record().chopstickInventory;
  const auto found = inventory.find(kind);
  return found == inventory.end() ? nullptr : found->second;
}

// Gives the label's text as the player sees it. A missing label yields a text that no quantity can
// equal, so the comparison fails with a readable message.
std::string QuantityShown(Table& table, const std::string& kind) {
  auto* label =
      dynamic_cast<rt::TextLabel*>(table.level()->Bandolier()->QuantityLabelFor(kind).get());
  return label != nullptr ? label->text() : std::string("(no label)");
}

// Reads the kind from the state dump, which makes it a check on what the level reports and not on
// the arm or the bandolier.
std::string CurrentStick(app::Program& program) {
  return program.stateDump()["level"]["currentStickType"].get<std::string>();
}

// Ends the press and lets the frame run.
void ReleaseAndStep(Table& table) {
  table.Release();
  table.Step();
}

// ---- The normal stick ------------------------------------------------------------------------

TEST(SticksScenario, ALadybugIsCaughtCarriedThrownAndKilledByTheFall) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), ChopStick::STICKTYPE_NORMAL);
  // Kills are compared with this starting count, so the test does not depend on the record
  // beginning at zero.
  const uint32_t killsBefore = table.record().getKilledBugs(Bug::BUGTYPE_LADYBUG);
  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 200, 150);
  table.Step();
  (void)table.Singles();

  table.PressAt(200, 150);
  EXPECT_EQ(bug->bugState, Bug::STATE_CAPTURED);
  EXPECT_TRUE(HasTag(table, *bug, LevelPlayScreen::TAG_CAPTURED));
  EXPECT_TRUE(Table::Has(table.Singles(), "normalstickhit"));

  // Carried: each frame it hangs at the hand, the sticks' hold offset from the pointer.
  for (const rt::Point to : {rt::Point{240, 170}, rt::Point{290, 190}, rt::Point{330, 210}}) {
    // Three moves in different places show that the bug follows the hand on every frame and is not
    // just put there once at the catch.
    table.MoveTo(to.x, to.y);
    table.Step();
    EXPECT_DOUBLE_EQ(bug->x(), to.x + kHoldX);
    EXPECT_DOUBLE_EQ(bug->y(), to.y + kHoldY);
    EXPECT_EQ(bug->bugState, Bug::STATE_CAPTURED);
  }
  // Held still, so that it drops straight down when let go.
  table.Step(2);

  ReleaseAndStep(table);
  EXPECT_EQ(bug->bugState, Bug::STATE_FALLING);
  EXPECT_TRUE(HasTag(table, *bug, LevelPlayScreen::TAG_FALLING));
  EXPECT_EQ(table.record().getKilledBugs(Bug::BUGTYPE_LADYBUG), killsBefore)
      << "a falling bug is not dead yet";

  int bounces = 0;
  bool bouncedOffTheLine = true;
  ASSERT_TRUE(table.StepUntil(
      [&] {
        // Read once per frame and kept, since a second read in the same frame would find nothing.
        const auto singles = table.Singles();
        if (Table::Has(singles, "bugbounce")) {
          ++bounces;
          // One bounce off the line turns this false for good. The comparison is exact because the
          // bug has to be set on the line itself, not merely come near it.
          bouncedOffTheLine = bouncedOffTheLine && bug->y() == kBugTableLine;
        }
        return bug->bugState == Bug::STATE_DEADONTABLE;
      },
      24 * 4))
      << "the bug came to rest";
  // Only the first bounce is demanded. How many follow is left to the physics.
  EXPECT_GE(bounces, 1) << "the fall ends with a bounce on the table";
  EXPECT_TRUE(bouncedOffTheLine) << "the bounce sounds as the bug meets the table line";
  EXPECT_DOUBLE_EQ(bug->y(), kBugTableLine);
  // 330 is the pointer's last x. Any sideways speed left over from the carry would show here.
  EXPECT_DOUBLE_EQ(bug->x(), 330 + kHoldX) << "dropped straight down";
  EXPECT_TRUE(HasTag(table, *bug, LevelPlayScreen::TAG_DEAD_ON_TABLE));
  // The count was still unchanged after the release, so the kill falls somewhere between letting
  // go and coming to rest.
  EXPECT_EQ(table.record().getKilledBugs(Bug::BUGTYPE_LADYBUG), killsBefore + 1);
  const auto dumped = program.stateDump()["level"]["bugs"];
  ASSERT_EQ(dumped.size(), 1U);
  EXPECT_EQ(dumped[0]["state"], "deadontable");
  // The list is compared whole: tags left over from moving, being held or falling would fail it.
  EXPECT_EQ(dumped[0]["tags"], nlohmann::json::array({"all", "deadontable"}));
}

// ---- The special sticks ----------------------------------------------------------------------

TEST(SticksScenario, TheShockStickThrowsBugsAndPaysOneFuelPerFrameThatStruck) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  GiveAndPickStick(table, ChopStick::STICKTYPE_SHOCKSTICK, 1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), ChopStick::STICKTYPE_SHOCKSTICK);
  auto stick = StickOf(table, ChopStick::STICKTYPE_SHOCKSTICK);
  ASSERT_NE(stick, nullptr);
  // Fuel is checked against the stick's own total, so this test holds whatever that total is. The
  // totals themselves are checked by the spending tests.
  const double full = stick->fuelTotal;
  auto first = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 200, 150);
  auto second = table.PlaceBug(Bug::BUGTYPE_FLY, 420, 150);
  table.Step();
  (void)table.Singles();

  table.PressAt(200, 150);
  EXPECT_EQ(first->bugState, Bug::STATE_FALLING) << "struck: thrown";
  EXPECT_TRUE(HasTag(table, *first, LevelPlayScreen::TAG_FALLING));
  // The second bug is 220 pixels away from the press.
  EXPECT_EQ(second->bugState, Bug::STATE_MOVING) << "out of reach";
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  EXPECT_TRUE(Table::Has(table.Singles(), "shockstickhit"));

  // Held where nothing is left to strike: no fuel goes.
  table.Step(4);
  // Four more frames with the button down leave the fuel where the strike put it: from a total of
  // 20 it stays at 19.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  EXPECT_FALSE(Table::Has(table.Singles(), "shockstickhit"));

  // Dragged onto the second bug.
  table.MoveTo(420, 150);
  // No new press is made. The stick strikes because the held pointer reaches a bug, which costs
  // the second fuel.
  table.Step();
  EXPECT_EQ(second->bugState, Bug::STATE_FALLING);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
  table.Step(3);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
  ReleaseAndStep(table);
  // Each bug was thrown at a different time, so the wait ends only when both are at rest, within
  // four seconds of frames.
  EXPECT_TRUE(table.StepUntil(
      [&] {
        return first->bugState == Bug::STATE_DEADONTABLE &&
               second->bugState == Bug::STATE_DEADONTABLE;
      },
      24 * 4))
      << "both thrown bugs die on the table";
}

// The charge here is for the click, whether or not it hits, while the shock stick pays only for
// frames that strike. The test therefore clicks on empty space first and on the bugs second.
TEST(SticksScenario, TheBoomStickPaysPerClickAndBlowsBugsOutward) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  GiveAndPickStick(table, ChopStick::STICKTYPE_BOOMSTICK, 1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), ChopStick::STICKTYPE_BOOMSTICK);
  auto stick = StickOf(table, ChopStick::STICKTYPE_BOOMSTICK);
  ASSERT_NE(stick, nullptr);
  const double full = stick->fuelTotal;
  // Two bugs stand 40 pixels to either side of the coming blast at (300, 150), so being thrown
  // outward means opposite directions for them. The third is straight below it.
  auto left = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 260, 150);
  auto right = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 340, 150);
  auto far = table.PlaceBug(Bug::BUGTYPE_FLY, 300, 290);
  table.Step();
  (void)table.Singles();

  // A miss still costs its click and still goes off.
  table.PressAt(480, 60);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  EXPECT_TRUE(Table::Has(table.Singles(), "boomstickhit"));
  table.Step(3);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1) << "held frames cost nothing";
  ReleaseAndStep(table);
  for (const auto& bug : {left, right, far}) EXPECT_EQ(bug->bugState, Bug::STATE_MOVING);

  table.PressAt(300, 150);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
  EXPECT_TRUE(Table::Has(table.Singles(), "boomstickhit"));
  EXPECT_EQ(left->bugState, Bug::STATE_FALLING);
  EXPECT_EQ(right->bugState, Bug::STATE_FALLING);
  // The bugs have already moved when the press returns, so the push belongs to the blast's own
  // frame.
  EXPECT_LT(left->x(), 260) << "blown away from the blast, to the left";
  EXPECT_GT(right->x(), 340) << "blown away from the blast, to the right";
  EXPECT_EQ(far->bugState, Bug::STATE_MOVING) << "140 pixels off: outside the blast";
  EXPECT_DOUBLE_EQ(far->x(), 300);
  ReleaseAndStep(table);
  // Two clicks cost two fuel in all. Letting go is free.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
}

// Fuel is paid for each frame that catches something, and the bugs caught stay in the sticks until
// the button is let go. The drag visits one bug, then an empty stretch, then another, to tell
// these costs apart.
TEST(SticksScenario, TheStickyStickGathersBugsInOneDragAndThrowsThemAllAtRelease) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  GiveAndPickStick(table, ChopStick::STICKTYPE_STICKYSTICK, 1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), ChopStick::STICKTYPE_STICKYSTICK);
  auto stick = StickOf(table, ChopStick::STICKTYPE_STICKYSTICK);
  ASSERT_NE(stick, nullptr);
  const double full = stick->fuelTotal;
  auto a = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 200, 150);
  auto b = table.PlaceBug(Bug::BUGTYPE_BEE, 320, 150);
  auto c = table.PlaceBug(Bug::BUGTYPE_FLY, 450, 300);
  table.Step();
  (void)table.Singles();

  table.PressAt(200, 150);
  EXPECT_EQ(a->bugState, Bug::STATE_CAPTURED);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  EXPECT_TRUE(Table::Has(table.Singles(), "stickystickhit"));
  // On the way, nothing in reach: no fuel.
  table.MoveTo(260, 150);
  table.Step();
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  // The pointer is still 60 pixels short of the bee.
  EXPECT_EQ(b->bugState, Bug::STATE_MOVING);
  table.MoveTo(320, 150);
  table.Step();
  EXPECT_EQ(b->bugState, Bug::STATE_CAPTURED) << "a second bug in the same drag";
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
  table.Step(3);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2) << "holding what it has costs nothing";
  for (const auto& held : {a, b}) {
    EXPECT_TRUE(HasTag(table, *held, LevelPlayScreen::TAG_CAPTURED));
    // Both bugs hang at the same point. The first one has come along from x 200 to join the
    // second.
    EXPECT_DOUBLE_EQ(held->x(), 320 + kHoldX);
    EXPECT_DOUBLE_EQ(held->y(), 150 + kHoldY);
  }
  EXPECT_EQ(c->bugState, Bug::STATE_MOVING);

  ReleaseAndStep(table);
  EXPECT_EQ(a->bugState, Bug::STATE_FALLING);
  EXPECT_EQ(b->bugState, Bug::STATE_FALLING);
  // The fly was never touched, so the release must throw only what the sticks held.
  EXPECT_EQ(c->bugState, Bug::STATE_MOVING);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 2);
}

TEST(SticksScenario, TheDimMakStickErasesABugAndCountsItAsKilled) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  GiveAndPickStick(table, ChopStick::STICKTYPE_DIMMAKSTICK, 1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), ChopStick::STICKTYPE_DIMMAKSTICK);
  auto stick = StickOf(table, ChopStick::STICKTYPE_DIMMAKSTICK);
  ASSERT_NE(stick, nullptr);
  const double full = stick->fuelTotal;
  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 250, 200);
  auto other = table.PlaceBug(Bug::BUGTYPE_FLY, 450, 100);
  // Taken before the strike, as the kill is counted within the press and not after a fall.
  const uint32_t before = table.record().getKilledBugs(Bug::BUGTYPE_LADYBUG);
  table.Step();
  (void)table.Singles();

  table.PressAt(250, 200);
  // The test's own pointer keeps the bug alive, which is why it can still be asked for its parent
  // once it is off the table.
  EXPECT_FALSE(OnTable(table, *bug)) << "gone from the table";
  EXPECT_EQ(bug->parent(), nullptr) << "no body is left";
  EXPECT_EQ(table.record().getKilledBugs(Bug::BUGTYPE_LADYBUG), before + 1);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  EXPECT_TRUE(Table::Has(table.Singles(), "dimmakhit"));
  EXPECT_TRUE(OnTable(table, *other));
  table.Step(3);
  // Three more held frames with nothing in reach cost nothing.
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, full - 1);
  ReleaseAndStep(table);
  const auto dumped = program.stateDump()["level"]["bugs"];
  ASSERT_EQ(dumped.size(), 1U);
  // The dump lists only the untouched bug, so no dead body is reported for the erased one.
  EXPECT_EQ(dumped[0]["type"], "fly");
}

// ---- Spending sticks -------------------------------------------------------------------------

struct SpentStick {
  // Also used as the name of the test case, which googletest limits to letters, digits and
  // underscores and needs to be unique in the suite.
  const char* kind;
  // The fuel of a fresh stick of the kind.
  double fuelTotal;
};

// The fixture adds nothing of its own and only carries the parameter. Each case builds its own
// program and table.
class SpendingSticks : public ::testing::TestWithParam<SpentStick> {};

// A stroke with one fuel left spends the stick: from a quantity of 2 a fresh one comes into the
// hand; the last one spent hands over to the normal stick in the same frame.
TEST_P(SpendingSticks, AreReplacedThenFallBackToTheNormalStick) {
  const SpentStick& c = GetParam();
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  GiveAndPickStick(table, c.kind, 2);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CurrentStick(program), c.kind);
  auto stick = StickOf(table, c.kind);
  ASSERT_NE(stick, nullptr);
  EXPECT_DOUBLE_EQ(stick->fuelTotal, c.fuelTotal);
  EXPECT_EQ(QuantityShown(table, c.kind), "2");

  // The first stick is down to its last fuel.
  stick->fuelCurrent = 1;
  auto bug = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 220, 180);
  table.Step();
  table.PressAt(220, 180);
  // The record keeps using the same stick object: its quantity drops from 2 to 1 and its fuel is
  // filled up again. That is why this pointer is still the right one for the second half of the
  // test.
  EXPECT_EQ(stick->stickQuantity, 1);
  EXPECT_EQ(table.record().getStickQuantity(c.kind), 1);
  EXPECT_DOUBLE_EQ(stick->fuelCurrent, c.fuelTotal) << "a fresh stick, full";
  EXPECT_EQ(CurrentStick(program), c.kind) << "the kind stays in hand";
  EXPECT_EQ(table.level()->Arm()->currentHandType, c.kind);
  EXPECT_EQ(QuantityShown(table, c.kind), "1");
  ReleaseAndStep(table);
  // Clears away the first target, so the next stroke meets only the bug placed for it.
  table.ClearBugs();

  // The last one is down to its last fuel.
  stick->fuelCurrent = 1;
  auto last = table.PlaceBug(Bug::BUGTYPE_LADYBUG, 300, 180);
  table.Step();
  // The press is the last action before the checks. An extra step here would hide a hand-over that
  // comes a frame late.
  table.PressAt(300, 180);
  // All of it within that one frame.
  const auto dump = program.stateDump();
  EXPECT_EQ(dump["level"]["currentStickType"], ChopStick::STICKTYPE_NORMAL);
  EXPECT_FALSE(dump["level"]["playerData"]["sticks"].contains(c.kind))
      << dump["level"]["playerData"]["sticks"].dump();
  // The kind is removed from the record altogether, not kept with a quantity of zero.
  EXPECT_EQ(StickOf(table, c.kind), nullptr);
  auto* bandolier = table.level()->Bandolier();
  EXPECT_FALSE(bandolier->enabledSticks.contains(c.kind));
  ASSERT_NE(bandolier->ButtonFor(c.kind), nullptr);
  EXPECT_FALSE(bandolier->ButtonFor(c.kind)->visible()) << "its button is gone";
  // The label stays and shows a dash in place of a number.
  EXPECT_EQ(QuantityShown(table, c.kind), "-");
  EXPECT_EQ(table.level()->Arm()->currentHandType, ChopStick::STICKTYPE_NORMAL);
  // Stops the test before the next line would follow a null pointer.
  ASSERT_NE(table.level()->Arm()->currentHand, nullptr);
  EXPECT_EQ(table.level()->Arm()->currentHand->stickType, ChopStick::STICKTYPE_NORMAL);
  // Only the sticky stick holds bugs at this point. The conversion to a string makes the
  // comparison one of text and not of pointers.
  if (std::string(c.kind) == ChopStick::STICKTYPE_STICKYSTICK) {
    EXPECT_EQ(last->bugState, Bug::STATE_FALLING) << "what the spent stick held is thrown";
  }
  // The button comes up when the stick that began the press is already gone, so this also runs a
  // release with the replaced hand.
  ReleaseAndStep(table);
}

// The totals are written out and not read from the game, so a change to a stick's fuel has to be
// made here as well.
INSTANTIATE_TEST_SUITE_P(EachSpecialKind, SpendingSticks,
                         ::testing::Values(SpentStick{ChopStick::STICKTYPE_SHOCKSTICK, 20},
                                           SpentStick{ChopStick::STICKTYPE_BOOMSTICK, 25},
                                           SpentStick{ChopStick::STICKTYPE_STICKYSTICK, 20},
                                           SpentStick{ChopStick::STICKTYPE_DIMMAKSTICK, 15}),
                         [](const ::testing::TestParamInfo<SpentStick>& param) {
                           // Names each case after its kind, so a failure tells which stick it
                           // was.
                           return std::string(param.param.kind);
                         });

// ---- The boss --------------------------------------------------------------------------------

rt::Clip* BossBarOf(Table& table) {
  // Finds the bar by name in the level's display tree. The result is null if nothing has that name
  // or if it is not a clip, and the tree still owns it.
  return dynamic_cast<rt::Clip*>(table.level()->findDescendantByName("bossbar").get());
}

// A boss takes damage from each click and is stunned instead of carried, so the test has to click,
// let go and wait out the stun over and over. After the last hit it follows the loot from the fall
// to the payout.
TEST(SticksScenario, ABeeBossIsWornDownByClicksAndItsLootPaysWhenStruck) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  constexpr double kHealth = 90;
  constexpr double kNormalDamage = 5;
  auto boss = table.PlaceBoss(Bug::BUGTYPE_BEE, kHealth, 250, 160);
  rt::Clip* bar = BossBarOf(table);
  ASSERT_NE(bar, nullptr);
  table.Step();
  (void)table.Singles();

  // 90 health at 5 a hit makes 18 hits, the last of which leaves exactly 0.
  const int hits = static_cast<int>(kHealth / kNormalDamage);
  std::vector<std::string> deathFrameSingles;
  for (int hit = 1; hit <= hits; ++hit) {
    // STATE_CAPTURED means stunned for a boss. Each round has to start from a flying one, or the
    // check for a new stun would pass on the old one.
    ASSERT_NE(boss->bugState, Bug::STATE_CAPTURED) << "flying before hit " << hit;
    // A little off its middle, on the side away from the table's middle: the hit knocks it
    // towards the middle, clear of the edges.
    const double before = boss->x();
    // With the boss at x 250 the side is -1, so the press lands at 246 and the boss is knocked to
    // the right. At x 350 it would be pressed at 354 and knocked to the left.
    const double side = before > 300 ? 1 : -1;
    table.PressAt(before + 4 * side, boss->y());
    const auto singles = table.Singles();
    EXPECT_TRUE(Table::Has(singles, "normalstickhit")) << "hit " << hit;
    const double left = kHealth - hit * kNormalDamage;
    EXPECT_DOUBLE_EQ(boss->bossHealthCurrent, left) << "hit " << hit;
    if (hit < hits) {
      // The boss keeps its moving tag although its state is the one that held bugs have.
      EXPECT_TRUE(HasTag(table, *boss, LevelPlayScreen::TAG_MOVING)) << "a boss is never held";
      EXPECT_EQ(boss->bugState, Bug::STATE_CAPTURED) << "stunned by hit " << hit;
      // Multiplying by the side makes a knock away from the press positive in either direction, so
      // one range serves for both.
      const double knock = (before - boss->x()) * side;
      EXPECT_GE(knock, Bug::KNOCKBACK_MIN) << "knocked back by hit " << hit;
      EXPECT_LE(knock, Bug::KNOCKBACK_MIN + Bug::KNOCKBACK_RANGE) << "hit " << hit;
      EXPECT_TRUE(bar->visible());
      // The bar's frame is the share of health lost in percent, rounded down: after the first hit
      // 85 of 90 is left, which gives 5.55 and so frame 5. Frames count from 1, hence the lower
      // limit.
      const int frame = static_cast<int>(std::floor((1 - left / kHealth) * 100));
      EXPECT_EQ(bar->currentFrame(), std::max(frame, 1)) << "the bar after hit " << hit;
      EXPECT_FALSE(Table::Has(singles, "bossdeath"));
    } else {
      // Kept for the check after the loop, because these sounds cannot be read a second time.
      deathFrameSingles = singles;
    }
    ReleaseAndStep(table);
    if (hit < hits) {
      // Waits for the end of the stun, for up to three seconds of frames. Its length is not
      // assumed.
      ASSERT_TRUE(table.StepUntil([&] { return boss->bugState != Bug::STATE_CAPTURED; }, 24 * 3))
          << "the stun of hit " << hit << " ends";
    }
  }
  EXPECT_TRUE(Table::Has(deathFrameSingles, "bossdeath"));
  EXPECT_FALSE(bar->visible()) << "the bar hides with the boss's health";
  EXPECT_EQ(table.record().GetCurrentLevelBossKills(), 1U);
  // The release after the last hit has already run that frame.
  ASSERT_FALSE(OnTable(table, *boss)) << "the dead boss leaves at its next frame step";

  // Its loot falls from where it died, settles, and pays when struck.
  auto& cookies = table.level()->allCookies;
  // One boss leaves exactly one cookie, so the first in the snapshot is the loot.
  ASSERT_EQ(cookies.GetDictForTag(Registry::ALL_TAG).size(), 1U);
  auto cookie = std::dynamic_pointer_cast<game::CoinCookie>(
      cookies.GetDictForTag(Registry::ALL_TAG).snapshot().front());
  ASSERT_NE(cookie, nullptr);
  // The boss is off the table but keeps its last position, which is where the loot has to start.
  EXPECT_DOUBLE_EQ(cookie->x(), boss->x());
  EXPECT_EQ(cookie->cookieState, game::Cookie::STATE_FALLING);
  ASSERT_TRUE(
      table.StepUntil([&] { return cookie->cookieState == game::Cookie::STATE_ONTABLE; }, 24 * 6));
  EXPECT_DOUBLE_EQ(cookie->y(), game::Cookie::TABLE_LINE);
  // The amount varies within these bounds, both included, so the payout below is compared with the
  // cookie's own number.
  EXPECT_GE(cookie->NumCoins, 150);
  EXPECT_LE(cookie->NumCoins, 199);

  // Read only once the cookie has settled, so the next frames show that lying on the table does
  // not pay.
  const uint32_t bank = table.record().GetCurrentCoins();
  table.Step(5);
  EXPECT_EQ(table.record().GetCurrentCoins(), bank) << "a resting cookie pays nothing";
  table.PressAt(cookie->x(), 420);
  ReleaseAndStep(table);
  EXPECT_EQ(table.record().GetCurrentCoins(), bank + static_cast<uint32_t>(cookie->NumCoins));
  EXPECT_TRUE(table.StepUntil([&] { return cookies.GetDictForTag(Registry::ALL_TAG).size() == 0; },
                              24 * 4));
  // Checked again after the cookie has gone, as a second payment at the end of the break would
  // show only now.
  EXPECT_EQ(table.record().GetCurrentCoins(), bank + static_cast<uint32_t>(cookie->NumCoins));
}

// ---- Cookies ---------------------------------------------------------------------------------

TEST(SticksScenario, ACookieStruckWhileFallingStopsPaysOnceAndIsRemovedOnce) {
  // The strike comes while the cookie is still on its way down, when falling, breaking and paying
  // could get in each other's way. The test checks that the fall ends at once and that the break
  // and the payment each happen a single time.
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  if (HasFatalFailure()) return;
  constexpr int32_t kCoins = 7;
  auto cookie = game::Cookie::CreateCookie(game::Cookie::COOKIETYPE_COIN, "", kCoins);
  ASSERT_NE(cookie, nullptr);
  cookie->setPosition(300, 250);
  table.level()->AddPoop(cookie);
  // Down it comes until its hit box reaches the table line, still falling.
  ASSERT_TRUE(table.StepUntil([&] { return cookie->y() + 30 >= game::Cookie::TABLE_LINE; }, 48));
  ASSERT_EQ(cookie->cookieState, game::Cookie::STATE_FALLING);
  // Together with the state check above, this makes sure the cookie is really in motion. If it
  // were settling already, the test would prove nothing about a strike in mid-fall.
  ASSERT_GT(cookie->moveVector.length(), game::Cookie::REST_SPEED);
  const double struckAt = cookie->y();
  auto& cookies = table.level()->allCookies;
  const uint32_t bank = table.record().GetCurrentCoins();
  (void)table.Singles();

  table.PressAt(300, 420);
  EXPECT_EQ(cookie->cookieState, game::Cookie::STATE_BREAKING);
  EXPECT_DOUBLE_EQ(cookie->y(), struckAt) << "it stops where it was struck";
  EXPECT_TRUE(cookies.Has(cookie.get(), LevelPlayScreen::TAG_BREAKING));
  // The 7 coins are in the bank within the frame of the press, before the break has played out.
  EXPECT_EQ(table.record().GetCurrentCoins(), bank + kCoins);
  int breaks = 0;
  // Adds up the breaks over many reads. Each read returns only what is new since the last, so no
  // break is counted twice.
  auto countBreaks = [&] {
    for (const auto& key : table.Singles()) breaks += key == "cookiebreak" ? 1 : 0;
  };
  // Takes in the press's own frame, where the break is expected.
  countBreaks();
  ReleaseAndStep(table);

  ASSERT_TRUE(table.StepUntil(
      [&] {
        // Runs each time the condition is tested, so a second break at any point until the removal
        // is counted as well.
        countBreaks();
        EXPECT_DOUBLE_EQ(cookie->y(), struckAt);
        return !cookies.Has(cookie.get(), Registry::ALL_TAG);
      },
      24 * 4))
      << "the broken cookie is taken away";
  EXPECT_EQ(breaks, 1) << "one break";
  EXPECT_EQ(table.record().GetCurrentCoins(), bank + kCoins) << "paid once";
  // No other coins were earned on this table, so the day's total is the cookie's amount and
  // nothing more.
  EXPECT_EQ(table.record().GetCurrentLevelCoins(), static_cast<uint32_t>(kCoins));
  EXPECT_EQ(cookie->parent(), nullptr);
  EXPECT_EQ(cookie->parentLevel, nullptr);
  // One more second, in which a late payment could still arrive.
  table.Step(24);
  EXPECT_EQ(table.record().GetCurrentCoins(), bank + kCoins);
  // The dump gives an empty list, not a missing or null entry.
  EXPECT_EQ(program.stateDump()["level"]["cookies"], nlohmann::json::array());
}

}  // namespace
}  // namespace scenario
