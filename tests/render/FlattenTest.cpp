/*
 * Builds small display trees, flattens them with a Renderer and checks the draw list that comes
 * out: which objects get an entry, in what order, where, with what alpha and from what size of
 * bitmap. Positions are checked by sending a local point through an entry with LocalToDevice, so
 * the expected numbers do not depend on the scale the bitmap was rasterised at. Colours are read
 * from an entry's own bitmap, before anything is composited. Hit testing appears once, to show
 * that it does not follow from being drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"

namespace rt {
namespace {

using testing::FilledRect;
using testing::LocalToDevice;

void ExpectNear(Point actual, Point expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

TEST(FlattenTest, ComposesNestedRotationMirrorAndDeviceScale) {
  Stage stage;
  auto holder = std::make_shared<Clip>();
  holder->setPosition(100, 50);
  holder->setScaleX(-1);  // mirrored
  auto leaf = FilledRect(0, 0, 10, 4, 0x336699);
  leaf->setPosition(10, 0);
  leaf->setRotation(90);  // clockwise on the y-down stage: +x points down
  holder->addChild(leaf);
  stage.addChild(holder);

  struct Case {
    double deviceScale;
  };
  // Every expected point is the stage point times k, so a device scale left out or applied twice
  // passes at 1 but fails at 2 and 1.5.
  for (const Case c : {Case{1}, Case{2}, Case{1.5}}) {
    Renderer renderer;
    const DrawList& list = renderer.flatten(stage, c.deviceScale);
    // Fatal on purpose: going on with an empty list would index past its end.
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.width, std::lround(640 * c.deviceScale));
    const DrawEntry& e = list.entries[0];
    const double k = c.deviceScale;
    // Local (0,0) -> (10,0) in the holder -> mirrored (-10,0) -> (90,50) on the stage.
    ExpectNear(LocalToDevice(e, {0, 0}), {90 * k, 50 * k}, "origin");
    // Local +x turns down: (5,0) -> (10,5) -> (-10,5) -> (90,55).
    ExpectNear(LocalToDevice(e, {5, 0}), {90 * k, 55 * k}, "x axis");
    // Local +y turns left, then the mirror sends it right: (0,3) -> (7,0) -> (-7,0) -> (93,50).
    ExpectNear(LocalToDevice(e, {0, 3}), {93 * k, 50 * k}, "y axis");
    EXPECT_DOUBLE_EQ(e.alpha, 1);
  }
}

TEST(FlattenTest, KeepsPaintOrderMultipliesAlphaAndSkipsHiddenSubtrees) {
  Stage stage;
  auto bottom = FilledRect(0, 0, 8, 8, 0xFF0000);
  auto faded = std::make_shared<Clip>();
  faded->setAlpha(0.5);
  auto inner = FilledRect(0, 0, 8, 8, 0x00FF00);
  inner->setAlpha(0.4);
  faded->addChild(inner);
  auto hidden = std::make_shared<Clip>();
  hidden->setVisible(false);
  hidden->addChild(FilledRect(0, 0, 8, 8, 0x0000FF));
  auto clear = std::make_shared<Clip>();
  // Another way to vanish: the clip stays visible, but its alpha brings the product for its child
  // to 0, so that child gets no entry either.
  clear->setAlpha(0);
  clear->addChild(FilledRect(0, 0, 8, 8, 0x0000FF));
  auto top = FilledRect(0, 0, 8, 8, 0xFFFFFF);
  top->setX(20);
  // The casts give the braced list one element type; shapes and clips mixed would leave the loop
  // nothing to deduce.
  for (const auto& o : {std::static_pointer_cast<DisplayObject>(bottom),
                        std::static_pointer_cast<DisplayObject>(faded),
                        std::static_pointer_cast<DisplayObject>(hidden),
                        std::static_pointer_cast<DisplayObject>(clear),
                        std::static_pointer_cast<DisplayObject>(top)}) {
    stage.addChild(o);
  }

  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 3u);
  // Reads the middle of an 8 x 8 square, away from its edges, and masks off the alpha byte. The
  // entry's alpha is kept apart from the bitmap, so the faded square still reads as full 0x00FF00.
  const auto centreColour = [](const DrawEntry& e) {
    return testing::PixelAtLocal(*e.bitmap, {4, 4}) & 0xFFFFFF;
  };
  EXPECT_EQ(centreColour(list.entries[0]), 0xFF0000u);
  EXPECT_EQ(centreColour(list.entries[1]), 0x00FF00u);
  EXPECT_EQ(centreColour(list.entries[2]), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(list.entries[0].alpha, 1);
  EXPECT_DOUBLE_EQ(list.entries[1].alpha, 0.5 * 0.4);
  ExpectNear(LocalToDevice(list.entries[2], {0, 0}), {20, 0}, "top");

  // Showing the hidden subtree brings its entry back, in its place.
  hidden->setVisible(true);
  // Four are bottom, inner, the child of the shown clip and top; the child of the alpha 0 clip
  // stays out. The same renderer is asked again, so the change has to be picked up between two
  // calls.
  EXPECT_EQ(renderer.flatten(stage, 1).entries.size(), 4u);
}

TEST(FlattenTest, ButtonShowsOnlyItsCurrentLook) {
  Stage stage;
  auto up = FilledRect(0, 0, 10, 10, 0x112233);
  auto over = FilledRect(0, 0, 10, 10, 0x445566);
  auto button = std::make_shared<Button>(up, over, over, up);
  stage.addChild(button);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(testing::PixelAtLocal(*list.entries[0].bitmap, {5, 5}) & 0xFFFFFF, 0x112233u);
}

// The bitmap may not be coarser than shown, nor a whole bucket step finer. With four steps per
// octave a step is 2^(1/4), about 1.19, so a wanted scale of 2.25 allows from 2.25 up to just
// under 2.68.
TEST(FlattenTest, RasterisesAtTheShownScaleWithinOneBucket) {
  struct Case {
    StageQuality quality;
    double deviceScale;
    double objectScale;
  };
  const Case cases[] = {
      {StageQuality::High, 1, 1},     {StageQuality::High, 2, 1},
      {StageQuality::High, 1, 2.25},  {StageQuality::High, 1.5, -2.25},
      {StageQuality::Best, 1.3, 1.1}, {StageQuality::Medium, 2, 1},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.setQuality(c.quality);
    auto leaf = FilledRect(0, 0, 20, 20, 0x808080);
    leaf->setScaleX(c.objectScale);
    leaf->setScaleY(std::abs(c.objectScale) * 0.5);  // the larger axis decides
    stage.addChild(leaf);
    Renderer renderer;
    const DrawList& list = renderer.flatten(stage, c.deviceScale);
    ASSERT_EQ(list.entries.size(), 1u);
    const RasterQuality q = RasterQuality::For(c.quality);
    // The sign is dropped because a mirrored object needs as many pixels as an upright one: -2.25
    // at device scale 1.5 asks for 3.375, times the quality's factor.
    const double wanted = c.deviceScale * std::abs(c.objectScale) * q.scaleFactor;
    const double step = std::exp2(1.0 / q.stepsPerOctave);
    const double got = list.entries[0].bitmap->scale();
    // The small slack lets a scale lying exactly on a bucket come back a rounding error too low.
    EXPECT_GE(got, wanted * (1 - 1e-9));
    EXPECT_LT(got, wanted * step);
  }
}

TEST(FlattenTest, HugeContentStaysUnderTheBitmapLimit) {
  Stage stage;
  auto leaf = FilledRect(0, 0, 600, 400, 0x808080);
  leaf->setScale(3);
  stage.addChild(leaf);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 2);
  ASSERT_EQ(list.entries.size(), 1u);
  // At full scale the leaf would need 600 * 3 * 2 = 3600 pixels across. When the bitmap is made
  // smaller than that, the entry's matrix has to enlarge it by as much, which the corner check
  // below proves.
  EXPECT_LE(list.entries[0].bitmap->width(), kMaxBitmapSide);
  // Still drawn where it belongs: its far corner at 1800 x 1200 stage units.
  ExpectNear(LocalToDevice(list.entries[0], {600, 400}), {3600, 2400}, "corner");
}

TEST(FlattenTest, ShapesFilledAtZeroOpacityPaintNothingYetStillTakeThePointer) {
  Stage stage;
  auto catcher = testing::FilledCircle(100, 100, 80, 0x000000, 0);
  auto seen = testing::FilledCircle(300, 100, 20, 0xFF0000, 1);
  stage.addChild(catcher);
  stage.addChild(seen);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 1u) << "only the visible circle is drawn";
  // The count alone could be met by the wrong circle, so the one entry must also hold painted
  // pixels.
  EXPECT_FALSE(list.entries[0].bitmap->isBlank());
  EXPECT_TRUE(catcher->hitTestPoint(100, 100, true)) << "the invisible one is still hit";
}

}  // namespace
}  // namespace rt
