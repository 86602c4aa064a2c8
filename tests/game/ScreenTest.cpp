/*
 * Checks how a screen enters and leaves a container, with or without transition animations.
 * Showing a screen puts it on top at once, or first plays its incoming animation and adds the
 * screen at that clip's last frame. Hiding works the same way round: the screen leaves at once,
 * its outgoing animation plays if there is one, and only then does a replacement enter the same
 * container. The screen's looped sound follows the screen itself and not the animations. Time
 * moves only through env.runFrames(), so each step can be checked frame by frame.
 */
#include "game/UI/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Animation/ClipResource.h"
#include "game/Utils/SoundManager.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Shape.h"

namespace game {
namespace {

class ScreenTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SoundManager::AddSoundLoopKey("music", gametest::Sound("Music"), 0.25);
    SoundManager::AddSoundLoopKey("jingle", gametest::Sound("Jingle"), 1);
    // The holder must be on the stage, because Shown() also asks that the screen has one.
    env.stage->addChild(holder);
  }

  static std::shared_ptr<Screen> MusicScreen() {
    auto screen = std::make_shared<Screen>();
    screen->soundKey = "music";
    // A looping sound stays in Playing() while the screen is up, so the tests can see it start and
    // stop.
    screen->shouldLoopSound = true;
    return screen;
  }

  static std::shared_ptr<ClipResource> Animation(int frames) {
    return std::make_shared<ClipResource>(gametest::Frames(frames, "Transition"));
  }

  bool Shown(const Screen& screen) const {
    return screen.parent() == holder.get() && screen.stage() != nullptr;
  }
  bool Topmost(const rt::DisplayObject& object) const {
    // The count is unsigned, so an empty holder must be ruled out before 1 is taken from it.
    return holder->numChildren() > 0 &&
           holder->getChildAt(holder->numChildren() - 1).get() == &object;
  }

  std::shared_ptr<rt::DisplayObjectContainer> holder =
      std::make_shared<rt::DisplayObjectContainer>();
};

TEST_F(ScreenTest, WithoutAnimationItIsShownOnTopAtOnceWithItsMusic) {
  // Something already in the holder, so that Topmost() proves the screen was added above it.
  holder->addChild(std::make_shared<rt::Shape>());
  auto screen = MusicScreen();
  screen->ShowScreen(*holder);
  EXPECT_TRUE(Shown(*screen));
  EXPECT_TRUE(Topmost(*screen));
  EXPECT_TRUE(screen->isIncomingDone());
  EXPECT_FALSE(screen->isOutgoingDone());
  ASSERT_EQ(Playing("Music").size(), 1u);
  // The volume given when the key was registered in SetUp().
  EXPECT_DOUBLE_EQ(Playing("Music")[0].volume, 0.25);
}

TEST_F(ScreenTest, SettingAnAnimationMakesItPlayOnce) {
  auto screen = MusicScreen();
  auto in = Animation(3);
  auto out = Animation(3);
  screen->SetIncomingAnimation(in);
  screen->SetOutgoingAnimation(out);
  for (const auto& clip : {in, out}) {
    EXPECT_FALSE(clip->shouldLoop);
    EXPECT_TRUE(clip->doneCallback);
  }
}

TEST_F(ScreenTest, WithAnIncomingAnimationItJoinsOnlyAtTheAnimationsLastFrame) {
  auto screen = MusicScreen();
  auto in = Animation(3);
  screen->SetIncomingAnimation(in);
  screen->ShowScreen(*holder);

  EXPECT_TRUE(Topmost(*in));
  EXPECT_FALSE(Shown(*screen));
  EXPECT_FALSE(screen->isIncomingDone());
  // Three frames need two steps: this one reaches frame 2, the next reaches frame 3, where the
  // screen takes the clip's place.
  env.runFrames(1);
  EXPECT_EQ(in->currentFrame(), 2);
  EXPECT_FALSE(Shown(*screen));
  EXPECT_TRUE(Playing("Music").empty());

  env.runFrames(1);
  EXPECT_TRUE(Shown(*screen));
  EXPECT_TRUE(Topmost(*screen));
  EXPECT_TRUE(screen->isIncomingDone());
  EXPECT_EQ(in->parent(), nullptr);
  // The finished clip is rewound and stopped, ready to be used for another showing.
  EXPECT_EQ(in->currentFrame(), 1);
  EXPECT_FALSE(in->isPlaying());
  EXPECT_EQ(Playing("Music").size(), 1u);
}

TEST_F(ScreenTest, HidingWithAReplacementAndNoAnimationShowsItAtOnceInTheSameContainer) {
  auto first = MusicScreen();
  auto second = std::make_shared<Screen>();
  second->soundKey = "jingle";
  first->ShowScreen(*holder);
  // Forgets what the first screen played, so the events below belong to the hide.
  env.audio.clearEvents();

  first->HideScreen(second);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_TRUE(first->isOutgoingDone());
  EXPECT_TRUE(Shown(*second));
  EXPECT_TRUE(second->isIncomingDone());
  EXPECT_TRUE(Playing("Music").empty());
  EXPECT_EQ(env.audio.playCount("Jingle"), 1u);
}

TEST_F(ScreenTest, HidingThroughAnOutgoingAnimationShowsTheReplacementAfterIt) {
  auto first = MusicScreen();
  auto out = Animation(3);
  first->SetOutgoingAnimation(out);
  auto second = std::make_shared<Screen>();
  first->ShowScreen(*holder);

  first->HideScreen(second);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_TRUE(Playing("Music").empty());  // the music stops as the screen leaves
  EXPECT_TRUE(Topmost(*out));
  EXPECT_FALSE(first->isOutgoingDone());
  EXPECT_EQ(second->parent(), nullptr);

  // The outgoing clip starts on frame 1, so two steps bring it to its last frame and let the
  // replacement in.
  env.runFrames(2);
  EXPECT_EQ(out->parent(), nullptr);
  EXPECT_EQ(out->currentFrame(), 1);
  EXPECT_TRUE(first->isOutgoingDone());
  EXPECT_TRUE(Shown(*second));
}

TEST_F(ScreenTest, HidingWithoutReplacementLeavesTheContainerAsItWas) {
  auto screen = MusicScreen();
  screen->ShowScreen(*holder);
  screen->HideScreen();
  EXPECT_EQ(holder->numChildren(), 0u);
  EXPECT_TRUE(screen->isOutgoingDone());
  EXPECT_TRUE(Playing("Music").empty());
}

TEST_F(ScreenTest, ShowingAgainResetsTheStepsAndReplaysTheAnimationFromFrameOne) {
  auto screen = MusicScreen();
  auto in = Animation(4);
  screen->SetIncomingAnimation(in);
  screen->ShowScreen(*holder);
  // Frame 1 to frame 4 takes three steps.
  env.runFrames(3);
  ASSERT_TRUE(Shown(*screen));
  screen->HideScreen();
  ASSERT_TRUE(screen->isOutgoingDone());

  screen->ShowScreen(*holder);
  EXPECT_FALSE(screen->isIncomingDone());
  EXPECT_FALSE(screen->isOutgoingDone());
  EXPECT_EQ(in->currentFrame(), 1);
  EXPECT_TRUE(in->isPlaying());
  // Two steps only reach frame 3 of 4. A clip that had not been rewound would have finished
  // sooner.
  env.runFrames(2);
  EXPECT_FALSE(Shown(*screen));
  env.runFrames(1);
  EXPECT_TRUE(Shown(*screen));
  // One loop and not two: the music of the first showing ended with the hide.
  EXPECT_EQ(Playing("Music").size(), 1u);
}

TEST_F(ScreenTest, AScreenHeldOnlyByItsContainerSurvivesItsOwnHide) {
  std::weak_ptr<Screen> watch;
  auto second = std::make_shared<Screen>();
  {
    auto first = MusicScreen();
    first->ShowScreen(*holder);
    watch = first;
  }
  ASSERT_FALSE(watch.expired());
  watch.lock()->HideScreen(second);
  // Hiding drops the container's reference, and the owner that lock() made ends with its
  // statement. Nothing else, the replacement included, may still hold the first screen.
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(Shown(*second));
}

TEST_F(ScreenTest, AnAnimationThatOutlivesItsScreenCallsNothing) {
  auto in = Animation(2);
  {
    auto screen = MusicScreen();
    screen->SetIncomingAnimation(in);
    screen->ShowScreen(*holder);
  }
  env.runFrames(1);
  // The screen is gone; the animation simply stops at frame 1 where it stands.
  EXPECT_EQ(in->currentFrame(), 1);
  EXPECT_FALSE(in->isPlaying());
  // The one child left is the animation itself. Taking it out and adding the screen is the work of
  // the callback, which has no screen to act for any more.
  EXPECT_EQ(holder->numChildren(), 1u);
  EXPECT_TRUE(Playing("Music").empty());
}

TEST_F(ScreenTest, AReplacementPlaysItsOwnIncomingAnimationAfterTheOutgoingOne) {
  auto first = std::make_shared<Screen>();
  auto out = Animation(2);
  first->SetOutgoingAnimation(out);
  auto second = MusicScreen();
  auto in = Animation(3);
  second->SetIncomingAnimation(in);
  first->ShowScreen(*holder);

  first->HideScreen(second);
  std::vector<std::string> trace;
  for (int frame = 1; frame <= 4; ++frame) {
    // The outgoing clip has two frames, so the first step already ends it and puts the incoming
    // one in its place at frame 1. That clip needs two more steps to reach frame 3, so the second
    // screen appears in the third.
    env.runFrames(1);
    std::string state = "frame " + std::to_string(frame) + ":";
    if (out->parent()) state += " out";
    if (in->parent()) state += " in";
    if (Shown(*second)) state += " second";
    trace.push_back(state);
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"frame 1: in", "frame 2: in", "frame 3: second",
                                             "frame 4: second"}));
}

}  // namespace
}  // namespace game
