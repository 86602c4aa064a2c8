/*
 * Checks how a Clip moves along its timeline: clamped jumps, labels, frame scripts, wrapping
 * playback and the placing of children. The tests share the five-frame timeline from FiveFrames,
 * whose layer puts "foot" at ten times the frame number, so the child's position tells which frame
 * placed it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"

namespace rt {
namespace {

std::shared_ptr<const Timeline> FiveFrames() {
  auto t = std::make_shared<Timeline>();
  t->className = "Walker";
  t->totalFrames = 5;
  t->labels["middle"] = 3;
  TimelineLayer layer;
  layer.name = "foot";
  layer.make = [] { return std::make_shared<Shape>(); };
  for (int f = 1; f <= 5; ++f) {
    TimelineFrameState s;
    s.x = 10.0 * f;
    layer.frames.push_back(s);
  }
  t->layers.push_back(layer);
  return t;
}

TEST(Clip, FrameNumbersAreClamped) {
  Clip clip(FiveFrames());
  struct Case {
    int asked;
    int shown;
  };
  for (Case c : {Case{0, 1}, Case{-7, 1}, Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{1000000, 5}}) {
    clip.gotoAndStop(c.asked);
    EXPECT_EQ(clip.currentFrame(), c.shown) << "asked for " << c.asked;
  }
  clip.gotoAndStop("middle");
  EXPECT_EQ(clip.currentFrame(), 3);
  clip.gotoAndStop("no such label");
  EXPECT_EQ(clip.currentFrame(), 3);
}

TEST(Clip, TimelinePlacesNamedChildrenUntilCodeMovesThem) {
  Clip clip(FiveFrames());
  auto foot = clip.getChildByName("foot");
  ASSERT_TRUE(foot);
  EXPECT_EQ(foot->x(), 10);
  clip.gotoAndStop(4);
  EXPECT_EQ(foot->x(), 40);
  foot->setX(-5);
  clip.gotoAndStop(2);
  // Frame 2 would have put it at 20.
  EXPECT_EQ(foot->x(), -5) << "the timeline no longer moves a child that code moved";
}

TEST(Clip, GotoRunsTheTargetFramesActionAtOnce) {
  Clip clip(FiveFrames());
  std::vector<int> ran;
  for (int f = 1; f <= 5; ++f) clip.addFrameScript(f, [&ran, f] { ran.push_back(f); });
  clip.gotoAndStop(4);
  clip.gotoAndStop(4);  // already there
  clip.gotoAndPlay(2);
  // Three jumps give two runs: a jump to the current frame runs nothing.
  EXPECT_EQ(ran, (std::vector<int>{4, 2}));
  EXPECT_TRUE(clip.isPlaying());
}

TEST(Clip, PlayheadWrapsAndOneFrameClipsStay) {
  Clip clip(FiveFrames());
  clip.gotoAndPlay(5);
  // The result is the frame just entered, 1 after wrapping from 5, or 0 when the playhead did not
  // move.
  EXPECT_EQ(clip.advancePlayhead(), 1);
  EXPECT_EQ(clip.advancePlayhead(), 2);
  clip.stop();
  EXPECT_EQ(clip.advancePlayhead(), 0);
  Clip still;
  still.play();
  EXPECT_EQ(still.advancePlayhead(), 0);
  EXPECT_EQ(still.totalFrames(), 1);
}

}  // namespace
}  // namespace rt
