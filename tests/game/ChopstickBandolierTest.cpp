/*
 * Drives the stick bandolier, its fuel meter and the ninja's head and eyes over a fake host, and
 * checks what shows and what sounds. The bandolier tests load a small stick record, pick or spend
 * sticks, then read back button looks, quantity labels, the host's current kind and the sounds
 * played. A pick changes the host's kind at once, but the arm takes it up at its next layout, so
 * tests that read the hand lay the arm out first. The face tests move the pointer, run a frame and
 * read which frame shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StickTestSupport.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/ChopstickMeter.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/UI/Widgets/NinjaEyes.h"
#include "game/UI/Widgets/NinjaHead.h"
#include "runtime/display/Button.h"
#include "runtime/display/TextLabel.h"

namespace game {
namespace {

// ExpectLooks pairs its list with this array by index, so the first look belongs to the normal
// stick and the fifth to the dim mak stick. Reordering the kinds changes what its callers assert.
constexpr const char* kKinds[] = {ChopStick::STICKTYPE_NORMAL, ChopStick::STICKTYPE_SHOCKSTICK,
                                  ChopStick::STICKTYPE_BOOMSTICK, ChopStick::STICKTYPE_STICKYSTICK,
                                  ChopStick::STICKTYPE_DIMMAKSTICK};

// How a kind's button shows.
enum class Look { Hidden, Shown, InHand };

// The level's instruments over the fake table: arm, bandolier and meter from their assets, loaded
// with a record that holds the normal stick, three shock sticks and one dim mak stick.
class BandolierTest : public sticktest::StickTest {
 protected:
  void SetUp() override {
    StickTest::SetUp();
    host->arm = env.assets->createAs<NinjaArm>(NinjaArm::ASSET_CLASS);
    host->bandolier = env.assets->createAs<ChopstickBandolier>(ChopstickBandolier::ASSET_CLASS);
    host->meter = env.assets->createAs<ChopstickMeter>(ChopstickMeter::ASSET_CLASS);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use these three
    // pointers without checking them again.
    ASSERT_TRUE(host->arm && host->bandolier && host->meter) << "the assets' bases";
    host->arm->setPosition(420, 470);
    host->bandolier->setPosition(580, 80);
    for (const auto& widget :
         std::vector<std::shared_ptr<rt::DisplayObject>>{host->arm, host->bandolier, host->meter}) {
      env.stage->addChild(widget);
    }
    // The record is filled before LoadPlayerData, because loading is what turns the held kinds
    // into shown buttons and labels.
    host->data->addStickType(ChopStick::STICKTYPE_NORMAL);
    host->data->addStickType(ChopStick::STICKTYPE_SHOCKSTICK, 1, 3);
    host->data->addStickType(ChopStick::STICKTYPE_DIMMAKSTICK, 1, 1);
    host->arm->LoadPlayerData(host->data, host.get());
    host->bandolier->LoadPlayerData(host->data, host.get());
    // Taking the list also empties it, so sounds made while loading do not count towards a test's
    // own.
    SoundManager::TakeSinglesPlayed();
  }

  // EXPECT does not return, so a missing or wrongly typed button is recorded here and still handed
  // back. Callers that use the pointer check it for null themselves.
  [[nodiscard]] std::shared_ptr<rt::DisplayObject> ButtonOf(const std::string& kind) const {
    auto button = host->bandolier->ButtonFor(kind);
    EXPECT_NE(dynamic_cast<rt::Button*>(button.get()), nullptr) << kind;
    return button;
  }
  [[nodiscard]] std::string LabelOf(const std::string& kind) const {
    auto* label = dynamic_cast<rt::TextLabel*>(host->bandolier->QuantityLabelFor(kind).get());
    EXPECT_NE(label, nullptr) << kind;
    // A failed cast is already recorded above; the empty text keeps the test from reading through
    // a null label.
    return label ? label->text() : "";
  }
  // Three facts tell the looks apart. A hidden kind is invisible with alpha 0 and is not in
  // enabledSticks; the kind in hand is invisible too, but keeps alpha 1 and stays enabled; a shown
  // kind is visible, opaque and enabled. The list may be shorter than kKinds but not longer, since
  // one index runs over both.
  void ExpectLooks(const std::vector<Look>& looks) const {
    for (std::size_t i = 0; i < looks.size(); ++i) {
      SCOPED_TRACE(kKinds[i]);
      const auto button = ButtonOf(kKinds[i]);
      // This leaves the helper alone, not the calling test, which goes on with its next check.
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->visible(), looks[i] == Look::Shown);
      EXPECT_DOUBLE_EQ(button->alpha(), looks[i] == Look::Hidden ? 0 : 1);
      EXPECT_EQ(host->bandolier->enabledSticks.contains(kKinds[i]), looks[i] != Look::Hidden);
    }
  }
  // The level's end of a frame: the arm takes up the stick kind in hand.
  void LayOutArm(const std::string& state = ChopStick::STICKSTATE_IDLE) {
    host->arm->SetArmPositionGlobal(300, 250, host->currentStickType, state);
  }
  // Bounds are taken in the stage's space, so the result can go straight to pointerMove however
  // deeply the object is nested.
  [[nodiscard]] rt::Point CentreOf(const rt::DisplayObject& object) const {
    const rt::Rect bounds = object.getBounds(env.stage.get());
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
};

TEST_F(BandolierTest, LoadingShowsTheKindsHeldAndTheirQuantitiesAndPicksTheNormalStick) {
  ExpectLooks({Look::InHand, Look::Shown, Look::Hidden, Look::Hidden, Look::Shown});
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_SHOCKSTICK), "3");
  // Kinds outside the record show a dash, not a zero.
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_BOOMSTICK), "-");
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_STICKYSTICK), "-");
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_DIMMAKSTICK), "1");
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_NORMAL), "∞") << "as the artwork has it";
  for (const char* kind : kKinds) {
    EXPECT_FALSE(host->bandolier->QuantityLabelFor(kind)->mouseEnabled()) << kind;
  }
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_NORMAL);
  EXPECT_FALSE(host->meter->visible()) << "no gauge for the normal stick";
}

TEST_F(BandolierTest, PickingASpecialStickPutsItInHandAndShowsTheMeter) {
  host->bandolier->PickStick(ChopStick::STICKTYPE_SHOCKSTICK);
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_SHOCKSTICK);
  ExpectLooks({Look::Shown, Look::InHand, Look::Hidden, Look::Hidden, Look::Shown});
  EXPECT_TRUE(host->meter->visible());
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_SELECT), 1);
  // Without this layout currentHand need not match the pick yet, as PickStick sets the host's kind
  // and the arm follows here.
  LayOutArm();
  EXPECT_EQ(host->arm->currentHand,
            host->data->chopstickInventory.at(ChopStick::STICKTYPE_SHOCKSTICK));

  host->bandolier->PickStick(ChopStick::STICKTYPE_NORMAL);
  EXPECT_FALSE(host->meter->visible());
  ExpectLooks({Look::InHand, Look::Shown, Look::Hidden, Look::Hidden, Look::Shown});
}

TEST_F(BandolierTest, PickingAKindNotHeldOrWithoutFuelOnlyPlaysTheSelectSound) {
  // Starting from a special stick makes a refused pick distinguishable from one that falls back to
  // the normal stick.
  host->bandolier->PickStick(ChopStick::STICKTYPE_DIMMAKSTICK);
  host->calls.clear();
  SoundManager::TakeSinglesPlayed();
  // An empty stick is still held, so its button stays shown; only the pick is refused. That is why
  // the shock stick reads Shown below while the boom stick reads Hidden.
  host->data->chopstickInventory.at(ChopStick::STICKTYPE_SHOCKSTICK)->fuelCurrent = 0;
  for (const char* kind :
       {ChopStick::STICKTYPE_BOOMSTICK, ChopStick::STICKTYPE_SHOCKSTICK, "turtle"}) {
    SCOPED_TRACE(kind);
    host->bandolier->PickStick(kind);
    EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_DIMMAKSTICK);
    ExpectLooks({Look::Shown, Look::Shown, Look::Hidden, Look::Hidden, Look::InHand});
    EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_SELECT), 1);
  }
  EXPECT_TRUE(host->calls.empty());
  EXPECT_TRUE(host->meter->visible());
}

TEST_F(BandolierTest, PickingTheStickInHandKeepsItAndReleasesGrabbedBugs) {
  LayOutArm(ChopStick::STICKSTATE_CAPTURE);
  auto bug = host->AddBug(Bug::BUGTYPE_FLY, 300, 250);
  host->arm->currentHand->doClick(300, 250, host->MovingBugs());
  // The catch has to be certain first, or the falling state after the pick would prove nothing
  // about the release.
  ASSERT_TRUE(host->Tagged(*bug, Bug::STATE_CAPTURED));
  host->bandolier->PickStick(ChopStick::STICKTYPE_NORMAL);
  EXPECT_TRUE(host->Tagged(*bug, Bug::STATE_FALLING));
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_NORMAL);
  ExpectLooks({Look::InHand, Look::Shown, Look::Hidden, Look::Hidden, Look::Shown});
}

TEST_F(BandolierTest, EnablingAndDisablingMoveAKindBetweenTheMaps) {
  host->bandolier->DisableStickType(ChopStick::STICKTYPE_BOOMSTICK);
  EXPECT_FALSE(host->bandolier->disabledSticks.contains(ChopStick::STICKTYPE_BOOMSTICK))
      << "only an enabled kind is disabled";
  // Enabling does not consult the record: the boom stick's button shows although the player holds
  // none.
  host->bandolier->EnableStickType(ChopStick::STICKTYPE_BOOMSTICK);
  ExpectLooks({Look::InHand, Look::Shown, Look::Shown, Look::Hidden, Look::Shown});
  host->bandolier->DisableStickType(ChopStick::STICKTYPE_SHOCKSTICK);
  ExpectLooks({Look::InHand, Look::Hidden, Look::Shown, Look::Hidden, Look::Shown});
  // The same button object moves from one map to the other, so disabling makes no new button.
  EXPECT_EQ(host->bandolier->disabledSticks.at(ChopStick::STICKTYPE_SHOCKSTICK),
            ButtonOf(ChopStick::STICKTYPE_SHOCKSTICK));
  host->bandolier->EnableStickType(ChopStick::STICKTYPE_SHOCKSTICK);
  EXPECT_FALSE(host->bandolier->disabledSticks.contains(ChopStick::STICKTYPE_SHOCKSTICK));
  // Enabling shows even the kind in hand: callers leave that one alone.
  host->bandolier->EnableStickType(ChopStick::STICKTYPE_NORMAL);
  EXPECT_TRUE(ButtonOf(ChopStick::STICKTYPE_NORMAL)->visible());
}

TEST_F(BandolierTest, ButtonsSoundUnderThePointerAndPickTheirKindWhenClicked) {
  const auto button = ButtonOf(ChopStick::STICKTYPE_DIMMAKSTICK);
  const rt::Point centre = CentreOf(*button);
  env.stage->pointerMove(centre.x, centre.y);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_HOVER), 1);
  // Press and release both happen at the last pointer position, which makes them a click on the
  // button. The hover sound was taken above, so the select sound is counted by itself.
  env.stage->pointerDown();
  env.stage->pointerUp();
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_DIMMAKSTICK);
  EXPECT_EQ(Count(SoundManager::TakeSinglesPlayed(), Vandrelle::SOUND_STICK_SELECT), 1);
}

TEST_F(BandolierTest, WhenTheLastShockStickIsSpentTheHandFallsBackToTheNormalStick) {
  // The quantity is changed behind the bandolier's back, hence the explicit refresh of the label.
  host->data->chopstickInventory.at(ChopStick::STICKTYPE_SHOCKSTICK)->stickQuantity = 1;
  host->bandolier->ShowStickQuantity();
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_SHOCKSTICK), "1");
  host->bandolier->PickStick(ChopStick::STICKTYPE_SHOCKSTICK);
  LayOutArm(ChopStick::STICKSTATE_CAPTURE);
  const auto shock = host->arm->currentHand;
  ASSERT_EQ(shock->stickType, ChopStick::STICKTYPE_SHOCKSTICK);
  // With one unit of fuel and one stick left, catching the bug uses up both: once onFuelCheck has
  // run, the kind is gone from the inventory, its button is disabled and the normal stick is in
  // hand.
  shock->fuelCurrent = 1;
  auto bug = host->AddBug(Bug::BUGTYPE_FLY, 308.2, 223.5);
  shock->doClick(300, 250, host->MovingBugs());
  shock->onFuelCheck();

  ExpectLooks({Look::InHand, Look::Hidden, Look::Hidden, Look::Hidden, Look::Shown});
  EXPECT_TRUE(host->bandolier->disabledSticks.contains(ChopStick::STICKTYPE_SHOCKSTICK));
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_SHOCKSTICK), "-");
  EXPECT_FALSE(host->data->chopstickInventory.contains(ChopStick::STICKTYPE_SHOCKSTICK));
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_NORMAL);
  EXPECT_FALSE(host->meter->visible());
  LayOutArm(ChopStick::STICKSTATE_CAPTURE);
  EXPECT_EQ(host->arm->currentHand, host->data->chopstickInventory.at(ChopStick::STICKTYPE_NORMAL));
  // The spent stick must also give up its share of the looping hum, or the sound would go on with
  // no stick behind it.
  EXPECT_EQ(LoopUsers(Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH), 0);
}

TEST_F(BandolierTest, ASpentStickWithMoreLeftStaysInHandWithItsCountDown) {
  host->bandolier->PickStick(ChopStick::STICKTYPE_SHOCKSTICK);
  LayOutArm(ChopStick::STICKSTATE_CAPTURE);
  const auto shock = host->arm->currentHand;
  // Three sticks were loaded, so spending one leaves 2 and the same stick object is refilled to 20
  // instead of being removed.
  shock->fuelCurrent = 0;
  shock->onFuelCheck();
  EXPECT_EQ(LabelOf(ChopStick::STICKTYPE_SHOCKSTICK), "2");
  EXPECT_EQ(host->currentStickType, ChopStick::STICKTYPE_SHOCKSTICK);
  EXPECT_DOUBLE_EQ(shock->fuelCurrent, 20);
  EXPECT_TRUE(host->meter->visible());
}

// ---- The meter -------------------------------------------------------------------------------

TEST_F(BandolierTest, TheMeterShowsTheFuelLeftAndStandsStill) {
  // The expected frames follow 100 x (1 - ratio), held within 1 to 100: a ratio of 0.25 gives 75,
  // while -1 would give 200 and stops at 100.
  struct Case {
    double ratio;
    int frame;
  };
  // A full stick asks for frame 0, which shows the first.
  const std::vector<Case> cases = {{1, 1}, {0.999, 1}, {0.5, 50}, {0.25, 75}, {0, 100}, {-1, 100}};
  EXPECT_EQ(host->meter->totalFrames(), 100);
  EXPECT_EQ(host->meter->currentFrame(), 1) << "made full";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    host->meter->SetPower(c.ratio);
    EXPECT_EQ(host->meter->currentFrame(), c.frame);
    // Running frames after SetPower shows that the gauge holds its frame and does not play on as
    // an animation.
    env.runFrames(2);
    EXPECT_EQ(host->meter->currentFrame(), c.frame);
    EXPECT_FALSE(host->meter->isPlaying());
  }
}

// ---- Head and eyes ---------------------------------------------------------------------------

class NinjaFaceTest : public sticktest::StickTest {};

TEST_F(NinjaFaceTest, TheWidgetAssetsAreMadeAsTheirClasses) {
  EXPECT_NE(env.assets->createAs<NinjaArm>("Ninja_Arm_Whole"), nullptr);
  EXPECT_NE(env.assets->createAs<ChopstickBandolier>("Chopstick_Bandolier"), nullptr);
  EXPECT_NE(env.assets->createAs<ChopstickMeter>("Chopstick_Meter"), nullptr);
  EXPECT_NE(env.assets->createAs<NinjaHead>("Ninja_Head"), nullptr);
  EXPECT_NE(env.assets->createAs<NinjaEyes>("Ninja_Eyes"), nullptr);
  const auto figure = env.assets->createAs<rt::DisplayObjectContainer>("Ninja_Figure");
  ASSERT_NE(figure, nullptr);
  // Widgets nested in a larger asset must come out as their own classes too, with the eyes found
  // inside the head and the head inside the figure.
  const auto head = std::dynamic_pointer_cast<NinjaHead>(figure->getChildByName("ninjahead"));
  ASSERT_NE(head, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<NinjaEyes>(head->getChildByName("ninjaeyes")), nullptr);
}

TEST_F(NinjaFaceTest, TheHeadTiltsAFramePerFourPixelsOfPointerHeight) {
  struct Case {
    double dy;
    int frame;
  };
  // The frame is 50 - dy / 4, cut to a whole number and held within 1 to 100. A dy of -100 gives
  // 75, -2 gives 50.5 and so 50, and 400 would give -50 and stops at 1.
  const std::vector<Case> cases = {{-100, 75}, {100, 25},   {400, 1}, {0, 50},
                                   {-196, 99}, {-400, 100}, {-2, 50}};
  auto head = env.assets->createAs<NinjaHead>(NinjaHead::ASSET_CLASS);
  ASSERT_NE(head, nullptr);
  head->setPosition(320, 240);
  env.stage->addChild(head);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dy);
    env.stage->pointerMove(500, 240 + c.dy);
    // The head is read after a frame has run, not straight after the pointer moves.
    env.runFrames(1);
    EXPECT_EQ(head->currentFrame(), c.frame);
    EXPECT_FALSE(head->isPlaying());
  }
  // Off the display it follows no more.
  env.stage->removeChild(head.get());
  const int frame = head->currentFrame();
  env.stage->pointerMove(500, 0);
  env.runFrames(2);
  EXPECT_EQ(head->currentFrame(), frame);
  env.stage->addChild(head);
  env.runFrames(1);
  // The pointer still stands at height 0, so dy is -240 and 50 + 60 = 110 is held to 100.
  EXPECT_EQ(head->currentFrame(), 100);
}

TEST_F(NinjaFaceTest, TheEyesLookAFramePerFourPixelsAcross) {
  struct Case {
    double dx;
    int frame;
  };
  // The frame is 50 + dx / 4 within the same limits: 40 gives 60, and 1000 would give 300 and
  // stops at 100.
  const std::vector<Case> cases = {{40, 60}, {-40, 40}, {0, 50}, {1000, 100}, {-1000, 1}};
  auto eyes = env.assets->createAs<NinjaEyes>(NinjaEyes::ASSET_CLASS);
  ASSERT_NE(eyes, nullptr);
  eyes->setPosition(200, 300);
  env.stage->addChild(eyes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    // The pointer sits far above the eyes in each case, yet the frames depend on the sideways
    // distance alone.
    env.stage->pointerMove(200 + c.dx, 10);
    env.runFrames(1);
    EXPECT_EQ(eyes->currentFrame(), c.frame);
    EXPECT_FALSE(eyes->isPlaying());
  }
}

}  // namespace
}  // namespace game
