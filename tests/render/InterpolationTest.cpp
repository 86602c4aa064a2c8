/*
 * Checks how objects are drawn at a time t between two captured steps, where 0 is the earlier and
 * 1 the later. The pattern is to capture, change objects, capture again, then flatten with the
 * motion history and read positions or alphas from the draw list. The second capture is what turns
 * the former state into the previous step. Steady changes are blended, while sudden ones, such as
 * a far move or a new parent, are drawn as they are now.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Timeline.h"
#include "runtime/render/MotionHistory.h"
#include "runtime/render/Renderer.h"

namespace rt {
namespace {

using testing::FilledRect;
using testing::LocalToDevice;

// A stage whose objects are moved by hand between captured steps, flattened between them.
struct InterpolationFixture : ::testing::Test {
  Stage stage;
  MotionHistory motion;
  Renderer renderer;

  std::shared_ptr<Shape> Add(DisplayObjectContainer& parent, double x, double y,
                             uint32_t color = 0x336699) {
    auto leaf = FilledRect(0, 0, 10, 10, color);
    leaf->setPosition(x, y);
    parent.addChild(leaf);
    return leaf;
  }
  void Capture() { motion.capture(stage); }
  // Where each entry's local origin is drawn at `t`, in paint order.
  std::vector<Point> DrawnAt(double t) {
    // At device scale 1 device points equal stage units, so the tests can state what they expect
    // in stage coordinates.
    const DrawList& list = renderer.flatten(stage, 1, motion, t);
    std::vector<Point> out;
    for (const DrawEntry& e : list.entries) out.push_back(LocalToDevice(e, {0, 0}));
    return out;
  }
  std::vector<double> AlphasAt(double t) {
    const DrawList& list = renderer.flatten(stage, 1, motion, t);
    std::vector<double> out;
    for (const DrawEntry& e : list.entries) out.push_back(e.alpha);
    return out;
  }
};

void ExpectAt(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

TEST_F(InterpolationFixture, AMoverIsDrawnBetweenItsStepsAndATeleportedOneWhereItIs) {
  auto mover = Add(stage, 100, 200);
  auto teleported = Add(stage, 100, 300);
  Capture();
  mover->setX(124);  // 24 px a step
  // Blended, this one would show at (250, 160) half-way, a place it never was.
  teleported->setPosition(400, 20);
  Capture();
  const auto half = DrawnAt(0.5);
  ASSERT_EQ(half.size(), 2u);
  ExpectAt(half[0], {112, 200}, "mover half-way");
  ExpectAt(half[1], {400, 20}, "teleported");
  ExpectAt(DrawnAt(0.25)[0], {106, 200}, "mover a quarter of the way");
  ExpectAt(DrawnAt(0)[0], {100, 200}, "mover at the previous step");
  ExpectAt(DrawnAt(1)[0], {124, 200}, "mover now");
  // Without the history the renderer draws the present state, as before.
  ExpectAt(LocalToDevice(renderer.flatten(stage, 1).entries[0], {0, 0}), {124, 200}, "plain");
}

TEST_F(InterpolationFixture, TurnsTheShortWayScalesAndFades) {
  auto leaf = Add(stage, 50, 50);
  leaf->setRotation(170);
  leaf->setScale(1);
  leaf->setAlpha(0.2);
  Capture();
  // Going the long way round would pass through 0 at half-way and send local +x to the right, +6
  // instead of -6.
  leaf->setRotation(-170);  // 20 degrees on, across the half turn
  leaf->setScale(2);
  leaf->setAlpha(0.6);
  Capture();
  const DrawList& list = renderer.flatten(stage, 1, motion, 0.5);
  ASSERT_EQ(list.entries.size(), 1u);
  const DrawEntry& e = list.entries[0];
  // Local +x drawn at rotation 180, scale 1.5: a step of 4 local units goes 6 px to the left.
  const Point origin = LocalToDevice(e, {0, 0});
  const Point along = LocalToDevice(e, {4, 0});
  EXPECT_NEAR(along.x - origin.x, -6, 1e-6);
  EXPECT_NEAR(along.y - origin.y, 0, 1e-6);
  EXPECT_NEAR(e.alpha, 0.4, 1e-9);
}

TEST_F(InterpolationFixture, JumpsAreDrawnAsTheyAreNow) {
  auto holderA = std::make_shared<DisplayObjectContainer>();
  auto holderB = std::make_shared<DisplayObjectContainer>();
  holderB->setPosition(0, 0);
  stage.addChild(holderA);
  stage.addChild(holderB);
  auto reparented = Add(*holderA, 10, 10);
  auto turned = Add(stage, 10, 100);
  auto flipped = Add(stage, 10, 200);
  auto shown = Add(stage, 10, 300);
  shown->setVisible(false);
  auto pinned = Add(stage, 10, 400);  // follows the pointer: never blended
  pinned->setInterpolated(false);
  Capture();

  // Each object present before also moves from x 10 to 30. A move that short is blended on its
  // own, as the 24 px mover shows, and would be drawn at 20; so a result of 30 proves that the
  // other change, or the pinning, stopped the blend.
  holderA->removeChild(reparented.get());
  holderB->addChild(reparented);
  reparented->setX(30);
  turned->setRotation(120);
  turned->setX(30);
  flipped->setScaleX(-1);
  flipped->setX(30);
  shown->setVisible(true);
  shown->setX(30);
  pinned->setX(30);
  auto added = Add(stage, 30, 450);
  Capture();

  const auto drawn = DrawnAt(0.5);
  ASSERT_EQ(drawn.size(), 6u);
  // Named in paint order: the reparented leaf comes first because its holder was added to the
  // stage before the loose leaves.
  const char* names[] = {"reparented", "turned", "flipped", "shown", "pinned", "added"};
  for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i].x, 30, 1e-6) << names[i];
}

TEST_F(InterpolationFixture, WhatAPinnedObjectHoldsIsPinnedWithIt) {
  auto hand = std::make_shared<DisplayObjectContainer>();
  hand->setInterpolated(false);
  stage.addChild(hand);
  auto held = Add(*hand, 0, 0);
  Capture();
  // Both hand and held move. Pinning the hand alone would draw the leaf at 40 + 4 = 44, and
  // blending both at 20 + 4 = 24; only 40 + 8 = 48 is right.
  hand->setX(40);
  held->setX(8);
  Capture();
  ExpectAt(DrawnAt(0.5)[0], {48, 0}, "held, drawn in the hand as it is now");
}

TEST_F(InterpolationFixture, ChildrenOfAClipSentToAnotherFrameAreNotBlended) {
  auto timeline = std::make_shared<Timeline>();
  timeline->totalFrames = 10;
  auto clip = std::make_shared<Clip>(timeline);
  stage.addChild(clip);
  auto part = Add(*clip, 0, 0);
  clip->gotoAndStop(3);
  Capture();

  struct Case {
    int frame;
    bool blended;
  };
  // Staying on a frame or going to the next counts as playing on, so the part is blended to x 10.
  // Skipping ahead or going back counts as a cut, and the part is drawn at 20.
  for (const Case c : {Case{3, true}, Case{4, true}, Case{7, false}, Case{2, false}}) {
    // Each case goes back to frame 3 and captures there, so the step before is the same whatever
    // the last case left behind.
    clip->gotoAndStop(3);
    part->setX(0);
    Capture();
    clip->gotoAndStop(c.frame);
    part->setX(20);
    Capture();
    EXPECT_NEAR(DrawnAt(0.5)[0].x, c.blended ? 10 : 20, 1e-6) << "frame 3 -> " << c.frame;
  }
  // Looping from the last frame to the first is the clip's next frame.
  clip->gotoAndStop(10);
  part->setX(0);
  Capture();
  clip->gotoAndStop(1);
  part->setX(20);
  Capture();
  EXPECT_NEAR(DrawnAt(0.5)[0].x, 10, 1e-6) << "frame 10 -> 1";
}

TEST_F(InterpolationFixture, FadesInFromTheStepBefore) {
  auto leaf = Add(stage, 0, 0);
  leaf->setAlpha(0);
  Capture();
  leaf->setAlpha(1);
  Capture();
  // A quarter of the way from 0 to 1.
  const auto alphas = AlphasAt(0.25);
  ASSERT_EQ(alphas.size(), 1u);
  EXPECT_NEAR(alphas[0], 0.25, 1e-9);
  // An object gone to alpha 0 is still drawn fading out between the steps.
  leaf->setAlpha(0);
  Capture();
  // Three quarters of the way from 1 to 0 leaves 0.25. Deciding by the present alpha alone would
  // drop the entry; at() then throws and fails the test instead of reading past the end.
  EXPECT_NEAR(AlphasAt(0.75).at(0), 0.25, 1e-9);
}

}  // namespace
}  // namespace rt
