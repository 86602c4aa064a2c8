/*
 * Poses an arm through its position and stick setters, then reads back the display children to
 * check where the joints, segments and held stick ended up. The fixture builds the arm from the
 * asset store, attaches it to the stage and loads it from the host's player data, so the arm, the
 * level and the stick inventory are shared state within a test. The geometry tests use the arm's
 * own coordinates with the shoulder at (0, 0) and y growing downward. The later tests follow stage
 * coordinates, changes of the held stick and its humming loops, and the inventory map shared with
 * the player data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StickTestSupport.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Utils/Vector.h"

namespace game {
namespace {

class NinjaArmTest : public sticktest::StickTest {
 protected:
  // The base set-up comes first because env and host are used right after it. The sticks are added
  // before LoadPlayerData, since loading is what gives the sticks in the inventory their
  // parentLevel. A null arm is a fatal failure here, so the test body does not run.
  void SetUp() override {
    StickTest::SetUp();
    arm = env.assets->createAs<NinjaArm>(NinjaArm::ASSET_CLASS);
    ASSERT_NE(arm, nullptr) << "the asset's base is NinjaArm";
    env.stage->addChild(arm);
    host->arm = arm;
    host->data->addStickType(ChopStick::STICKTYPE_NORMAL);
    host->data->addStickType(ChopStick::STICKTYPE_SHOCKSTICK, 1, 2);
    arm->LoadPlayerData(host->data, host.get());
  }
  void TearDown() override {
    arm.reset();
    StickTest::TearDown();
  }
  // Uses EXPECT rather than ASSERT because a function that returns a value cannot hold a fatal
  // gtest assertion. A missing child is reported by name and yields a default point, so the caller
  // carries on instead of dereferencing null.
  [[nodiscard]] rt::Point Place(const std::string& child) const {
    const auto object = arm->getChildByName(child);
    EXPECT_NE(object, nullptr) << child;
    return object ? rt::Point{object->x(), object->y()} : rt::Point{};
  }

  std::shared_ptr<NinjaArm> arm;
};

TEST_F(NinjaArmTest, ItsSegmentsAre240LongAndTheHolderIsTopmostAndEmpty) {
  EXPECT_DOUBLE_EQ(arm->UPPERARM_LENGTH, 240);
  EXPECT_DOUBLE_EQ(arm->FOREARM_LENGTH, 240);
  ASSERT_GT(arm->numChildren(), 5u);
  EXPECT_EQ(arm->getChildAt(arm->numChildren() - 1), arm->handPlaceholder);
  EXPECT_EQ(arm->handPlaceholder->numChildren(), 0u);
  EXPECT_EQ(arm->currentHand, nullptr);
  EXPECT_TRUE(arm->currentHandType.empty());
  EXPECT_TRUE(arm->currentHandState.empty());
}

TEST_F(NinjaArmTest, TheElbowFallsWhereTheWorkedExamplesPutIt) {
  struct Case {
    double x, y;
    double elbowX, elbowY;
    double handX, handY;
  };
  // The elbow is not that of a rigid 240/240 arm. For the hand at (300, 0) a rigid triangle would
  // be sqrt(240² - 150²) = 187.3 high, but the elbow is expected at 93.7, half of that. For a hand
  // below the shoulder, or nearly so, it hangs straight down at the hand's depth, but no deeper
  // than 240: (-10, 300) gives (0, 240) and (0, 100) gives (0, 100).
  const std::vector<Case> cases = {
      {-200, 100, -38.5, 173.0, -200, 100}, {200, 100, 38.5, 173.0, 200, 100},
      {0, -300, 0, -150, 0, -300},          {300, 0, 150, 93.7, 300, 0},
      {-10, 300, 0, 240, -10, 300},         {0, 100, 0, 100, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const rt::Point reached =
        arm->SetArmPosition(c.x, c.y, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
    EXPECT_NEAR(reached.x, c.handX, 1e-9);
    EXPECT_NEAR(reached.y, c.handY, 1e-9);
    const rt::Point elbow = Place("elbowcap");
    // The expected elbows are rounded to one decimal, hence the tolerance of 0.05; the hand must
    // match to 1e-9.
    EXPECT_NEAR(elbow.x, c.elbowX, 0.05);
    EXPECT_NEAR(elbow.y, c.elbowY, 0.05);
    const rt::Point wrist = Place("wristcap");
    EXPECT_NEAR(wrist.x, c.handX, 1e-9);
    EXPECT_NEAR(wrist.y, c.handY, 1e-9);
    EXPECT_NEAR(arm->handPlaceholder->x(), c.handX, 1e-9);
    EXPECT_NEAR(arm->handPlaceholder->y(), c.handY, 1e-9);
  }
}

TEST_F(NinjaArmTest, OutOfReachTheHandStopsOneUnitShortAlongTheSameDirection) {
  // Full reach is 240 + 240 = 480 and the hand stops at 479. The target (-600, -800) is 1000 away,
  // so it is scaled by 0.479 to (-287.4, -383.2).
  for (const rt::Point far : {rt::Point{600, 0}, rt::Point{-600, -800}, rt::Point{30, 2000}}) {
    const rt::Point reached =
        arm->SetArmPosition(far.x, far.y, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
    EXPECT_NEAR(std::hypot(reached.x, reached.y), 479, 1e-9);
    EXPECT_NEAR(Vector(reached.x, reached.y).Angle(), Vector(far.x, far.y).Angle(), 1e-9);
  }
}

TEST_F(NinjaArmTest, SegmentsAreStretchedAndTurnedBetweenShoulderElbowAndHand) {
  arm->SetArmPosition(-200, 100, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  const rt::Point elbow = Place("elbowcap");
  const auto forearm = arm->getChildByName("forearm");
  const auto upperarm = arm->getChildByName("upperarm");
  const auto shoulder = arm->getChildByName("shouldercap");
  ASSERT_TRUE(forearm && upperarm && shoulder);
  // The forearm's origin sits at the hand while its rotation follows the direction from elbow to
  // hand. With the elbow at (-38.5, 173.0) the vector is (-161.5, -73.0), about 177.2 long, so
  // scaleX is about 0.738.
  const Vector lower(-200 - elbow.x, 100 - elbow.y);
  EXPECT_NEAR(forearm->x(), -200, 1e-9);
  EXPECT_NEAR(forearm->y(), 100, 1e-9);
  EXPECT_NEAR(forearm->scaleX(), lower.length() / 240, 1e-9);
  EXPECT_NEAR(Vector::fromAngle(forearm->rotation()).AngleBetween(lower), 0, 1e-6);
  EXPECT_TRUE(forearm->visible());
  // The shoulder is at the origin, so the elbow's position is itself the upper arm's vector.
  const Vector upper(elbow.x, elbow.y);
  EXPECT_NEAR(upperarm->x(), shoulder->x(), 1e-9);
  EXPECT_NEAR(upperarm->y(), shoulder->y(), 1e-9);
  EXPECT_NEAR(upperarm->scaleX(), upper.length() / 240, 1e-9);
  EXPECT_NEAR(Vector::fromAngle(upperarm->rotation()).AngleBetween(upper), 0, 1e-6);
  EXPECT_TRUE(upperarm->visible());
  EXPECT_DOUBLE_EQ(shoulder->rotation(), upperarm->rotation());
  EXPECT_DOUBLE_EQ(shoulder->x(), 0);
  EXPECT_DOUBLE_EQ(shoulder->y(), 0);
}

TEST_F(NinjaArmTest, AHandStraightBelowFoldsTheElbowOntoItAndHidesTheForearm) {
  arm->SetArmPosition(0, 100, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  // Elbow and hand coincide at (0, 100), which leaves the forearm no length to draw. The upper arm
  // covers the 100 units alone, scaled to 100 / 240 and turned 90 degrees, which points down.
  EXPECT_FALSE(arm->getChildByName("forearm")->visible());
  const auto upperarm = arm->getChildByName("upperarm");
  EXPECT_TRUE(upperarm->visible());
  EXPECT_NEAR(upperarm->scaleX(), 100.0 / 240, 1e-9);
  EXPECT_NEAR(upperarm->rotation(), 90, 1e-9);
  // And a shoulder-near hand hides the upper arm too.
  arm->SetArmPosition(0, 20, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  EXPECT_FALSE(upperarm->visible());
}

TEST_F(NinjaArmTest, TheStagePointIsReachedThroughTheArmsOwnCoordinates) {
  // With the arm at (400, 220), the stage point (200, 320) becomes (-200, 100) locally, so the
  // elbow must match that worked example. The result is returned in stage coordinates again.
  arm->setPosition(400, 220);
  const rt::Point reached =
      arm->SetArmPositionGlobal(200, 320, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  EXPECT_NEAR(reached.x, 200, 1e-9);
  EXPECT_NEAR(reached.y, 320, 1e-9);
  EXPECT_NEAR(Place("elbowcap").x, -38.5, 0.05);
  EXPECT_NEAR(Place("elbowcap").y, 173.0, 0.05);
  // Out of reach, the level's hand point follows the hand, not the pointer.
  const rt::Point far = arm->SetArmPositionGlobal(400 - 1000, 220, ChopStick::STICKTYPE_NORMAL,
                                                  ChopStick::STICKSTATE_IDLE);
  // Locally the target is (-1000, 0), cut to (-479, 0), which is x = -79 on the stage.
  EXPECT_NEAR(far.x, 400 - 479, 1e-9);
  EXPECT_NEAR(far.y, 220, 1e-9);
}

TEST_F(NinjaArmTest, TheHandSwitchesOnlyWhenTheKindOrStateChanges) {
  const auto& inventory = host->data->chopstickInventory;
  arm->SetArmPosition(-100, 100, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  const auto normal = inventory.at(ChopStick::STICKTYPE_NORMAL);
  EXPECT_EQ(arm->currentHand, normal);
  EXPECT_EQ(arm->currentHandType, ChopStick::STICKTYPE_NORMAL);
  EXPECT_EQ(arm->currentHandState, ChopStick::STICKSTATE_IDLE);
  ASSERT_EQ(arm->handPlaceholder->numChildren(), 1u);
  EXPECT_EQ(arm->handPlaceholder->getChildAt(0), normal);

  // The same kind and state leave the clip playing on.
  const auto idle = normal->CurrentAnimation();
  // Moves the clip on from where it started, so that a restart by the next call would show as a
  // different frame number.
  env.runFrames(3);
  const int frame = idle->currentFrame();
  arm->SetArmPosition(-120, 90, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  EXPECT_EQ(idle->currentFrame(), frame);
  EXPECT_EQ(normal->CurrentAnimation(), idle);

  arm->SetArmPosition(-120, 90, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_CAPTURE);
  EXPECT_EQ(normal->CurrentAnimation(), normal->AnimationFor(ChopStick::STICKSTATE_CAPTURE));
  EXPECT_EQ(arm->currentHandState, ChopStick::STICKSTATE_CAPTURE);

  arm->SetArmPosition(-120, 90, ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKSTATE_CAPTURE);
  const auto shock = inventory.at(ChopStick::STICKTYPE_SHOCKSTICK);
  EXPECT_EQ(arm->currentHand, shock);
  ASSERT_EQ(arm->handPlaceholder->numChildren(), 1u);
  EXPECT_EQ(arm->handPlaceholder->getChildAt(0), shock);
  // The replaced stick must leave the display list as well; otherwise two sticks would be drawn in
  // the one hand.
  EXPECT_EQ(normal->parent(), nullptr);
  EXPECT_EQ(LoopUsers(Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH), 1);

  // Back to the normal stick: the shock stick's hum leaves with it.
  arm->SetArmPosition(-120, 90, ChopStick::STICKTYPE_NORMAL, ChopStick::STICKSTATE_IDLE);
  EXPECT_EQ(LoopUsers(Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH), 0);
  EXPECT_EQ(LoopUsers(Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_LOW), 0);

  arm->SetStickState(ChopStick::STICKSTATE_BREAK);
  EXPECT_EQ(normal->CurrentAnimation(), normal->AnimationFor(ChopStick::STICKSTATE_BREAK));
}

TEST_F(NinjaArmTest, TheHandInventoryIsTheRecordsOwnMap) {
  // Comparing addresses proves that the arm reads the player data's map itself and not a copy.
  // That is why the removal below reaches StickOfType without another load.
  EXPECT_EQ(arm->handInventory.get(), &host->data->chopstickInventory);
  EXPECT_EQ(arm->parentLevel, host.get());
  for (const auto& [kind, stick] : host->data->chopstickInventory) {
    EXPECT_EQ(stick->parentLevel, host.get()) << kind;
  }
  host->data->removeStickType(ChopStick::STICKTYPE_SHOCKSTICK);
  EXPECT_EQ(arm->StickOfType(ChopStick::STICKTYPE_SHOCKSTICK), nullptr);
  // A kind not held puts no stick in the hand.
  arm->SetStickType(ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKSTATE_IDLE);
  EXPECT_EQ(arm->currentHand, nullptr);
  EXPECT_EQ(arm->handPlaceholder->numChildren(), 0u);
  // Sticks added later reach the level once the arm loads again.
  host->data->addStickType(ChopStick::STICKTYPE_DIMMAKSTICK);
  arm->LoadPlayerData(host->data, host.get());
  EXPECT_EQ(arm->StickOfType(ChopStick::STICKTYPE_DIMMAKSTICK)->parentLevel, host.get());
}

}  // namespace
}  // namespace game
