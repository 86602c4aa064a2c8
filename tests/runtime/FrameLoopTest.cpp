/*
 * Checks the order of work within one FrameLoop frame: queued input, due timers, clips advancing,
 * enter-frame handlers, then frame scripts. Time comes from a virtual clock that step() moves by
 * one frame, so results do not depend on real time. Handlers and scripts write to a shared trace,
 * whose order is what most tests compare. Clips start on frame 1, so the first step takes a
 * playing clip to frame 2.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/FrameLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/PlatformTimer.h"

namespace rt {
namespace {

using Trace = std::vector<std::string>;

std::shared_ptr<const Timeline> Frames(int n) {
  auto t = std::make_shared<Timeline>();
  t->totalFrames = n;
  return t;
}

struct FrameLoopFixture : ::testing::Test {
  VirtualClock clock;
  // Declaration order matters from here on: timers takes the clock, and loop dereferences stage
  // and takes timers, so each must be constructed before its user.
  TimerScheduler timers{clock};
  std::shared_ptr<Stage> stage = std::make_shared<Stage>();
  FrameLoop loop{*stage, timers};
  Trace trace;

  // Moves the clock by a frame at 24 a second, about 41.67 ms, before running it, so that timers
  // falling due in that time fire in this frame.
  void step() {
    clock.advance(1000.0 / 24);
    loop.runFrame();
  }
};

TEST_F(FrameLoopFixture, PhasesRunInTheirOrder) {
  auto clip = std::make_shared<Clip>(Frames(3));
  stage->addChild(clip);
  auto button = std::make_shared<DisplayObjectContainer>();
  auto box = std::make_shared<Shape>();
  box->graphics().beginFill(0);
  box->graphics().drawRect(0, 0, 10, 10);
  button->addChild(box);
  stage->addChild(button);
  // Four intervals of 10 ms fit in one step, yet the trace expects a single call: the timer does
  // not catch up on missed ones.
  PlatformTimer timer(timers, 10);
  timer.setOnTimer([&] { trace.push_back("timer, clip on " + std::to_string(clip->currentFrame())); });
  timer.start();
  ConnectionList c;
  c += button->addEventListener(EventType::Click, [&](Event&) {
    trace.push_back("click, clip on " + std::to_string(clip->currentFrame()));
  });
  c += clip->addEventListener(EventType::EnterFrame, [&](Event&) {
    trace.push_back("enter frame, clip on " + std::to_string(clip->currentFrame()));
  });
  clip->addFrameScript(2, [&] { trace.push_back("script of frame 2"); });

  // The point (5, 5) falls on the box, a child of the button, and the button's listener hears the
  // click.
  loop.queueInput({InputEvent::Kind::Click, 5, 5, 0, {}});
  step();
  // Input and timers still see the clip on frame 1. It advances before the enter-frame handlers,
  // and the script of the frame it reached comes last.
  EXPECT_EQ(trace, (Trace{"click, clip on 1", "timer, clip on 1", "enter frame, clip on 2",
                          "script of frame 2"}));
}

TEST_F(FrameLoopFixture, LastFrameActionRunsAfterEnterFrameAndBeforeRendering) {
  auto clip = std::make_shared<Clip>(Frames(3));
  stage->addChild(clip);
  int passes = 0;
  // As an animation that stops and rewinds at its end: the last frame's action sends it to 1.
  clip->addFrameScript(3, [&] {
    ++passes;
    clip->gotoAndStop(1);
  });
  Connection seen = clip->addEventListener(EventType::EnterFrame, [&](Event&) {
    trace.push_back(std::to_string(clip->currentFrame()));
  });
  // The steps reach frame 2, then frame 3, whose action stops the clip on 1. The last two steps
  // find it stopped there, so the action runs once.
  for (int i = 0; i < 4; ++i) step();
  // Enter-frame handlers see frame 3 once; by the time the frame is drawn the clip is on 1.
  EXPECT_EQ(trace, (Trace{"2", "3", "1", "1"}));
  EXPECT_EQ(passes, 1);
  EXPECT_FALSE(clip->isPlaying());
}

TEST_F(FrameLoopFixture, ActionSkippedWhenCodeMovedTheClipFirst) {
  auto clip = std::make_shared<Clip>(Frames(4));
  stage->addChild(clip);
  clip->addFrameScript(2, [&] { trace.push_back("2"); });
  clip->addFrameScript(4, [&] { trace.push_back("4"); });
  Connection jump = clip->addEventListener(EventType::EnterFrame, [&](Event&) {
    // Runs after the clip has reached frame 2 but before that frame's action, so the jump comes in
    // time to prevent it.
    if (clip->currentFrame() == 2) clip->gotoAndPlay(4);
  });
  step();
  EXPECT_EQ(trace, (Trace{"4"})) << "the goto ran frame 4's action; frame 2's is skipped";
}

TEST_F(FrameLoopFixture, OnlyClipsOnTheStageAdvance) {
  auto onStage = std::make_shared<Clip>(Frames(5));
  auto offStage = std::make_shared<Clip>(Frames(5));
  auto nested = std::make_shared<Clip>(Frames(5));
  onStage->addChild(nested);
  stage->addChild(onStage);
  step();
  step();
  // Two steps from frame 1 give frame 3, for the nested clip as well. The clip that was never
  // added stays where it began.
  EXPECT_EQ(onStage->currentFrame(), 3);
  EXPECT_EQ(nested->currentFrame(), 3);
  EXPECT_EQ(offStage->currentFrame(), 1);
}

TEST_F(FrameLoopFixture, InputQueuedDuringAFrameWaitsForTheNext) {
  auto target = std::make_shared<DisplayObjectContainer>();
  stage->addChild(target);
  stage->setFocus(target);
  Connection keys = target->addEventListener(EventType::KeyUp, [&](Event& e) {
    trace.push_back("key " + std::to_string(e.keyCode));
    // Queues more input while the loop is still delivering this frame's. Were it delivered at
    // once, both keys would be in the trace after the first step, and a handler that kept queueing
    // could hold up the frame for good.
    if (e.keyCode == keys::kEscape) loop.queueInput({InputEvent::Kind::KeyUp, 0, 0, keys::kQ, {}});
  });
  loop.queueInput({InputEvent::Kind::KeyUp, 0, 0, keys::kEscape, {}});
  step();
  EXPECT_EQ(trace, (Trace{"key 27"}));
  step();
  EXPECT_EQ(trace, (Trace{"key 27", "key 81"}));
}

}  // namespace
}  // namespace rt
