/*
 * Checks what filters do to the pixels a Renderer produces. Most tests build a small Stage, put
 * filters on a leaf, a container or the stage itself, flatten it at scale 1 and read single pixels
 * from the bitmaps of the resulting draw list. One test drives FilterChain directly, without a
 * stage, to pin down merging and keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/render/FilterChain.h"
#include "runtime/render/Renderer.h"

namespace rt {
namespace {

using testing::Alpha;
using testing::Blue;
using testing::FilledRect;
using testing::Green;
using testing::PixelAtLocal;
using testing::Red;

// The weights sum to 1, so desaturating white or any grey leaves it as it is.
constexpr double kLum[3] = {0.2126, 0.7152, 0.0722};

// The classic desaturation: a blend of the identity and the luminance matrix.
ColorMatrixFilter Desaturate(double amount) {
  // Rows of the matrix are five wide. The loops set only the 3 x 3 colour part and leave the rest
  // at its defaults. With amount 0.5, red keeps 0.5 + 0.5 * 0.2126 = 0.6063 of itself and adds
  // 0.1063 of itself to green and blue.
  ColorMatrixFilter f;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const double identity = row == col ? 1 : 0;
      f.m[row * 5 + col] = (1 - amount) * identity + amount * kLum[col];
    }
  }
  return f;
}

ColorMatrixFilter NoRed() {
  ColorMatrixFilter f;
  f.m[0] = 0;
  return f;
}

// ASSERT_EQ needs a void function, so a wrong count is recorded with EXPECT_EQ and an empty list
// returns 0 instead of being indexed. The point (10, 10) is the middle of the 20 x 20 squares the
// callers draw.
uint32_t CentreOfOnlyEntry(Renderer& renderer, const Stage& stage) {
  const DrawList& list = renderer.flatten(stage, 1);
  EXPECT_EQ(list.entries.size(), 1u);
  if (list.entries.empty()) return 0;
  return PixelAtLocal(*list.entries[0].bitmap, {10, 10});
}

TEST(FilterTest, ColourMatrixOnAContainerDesaturatesItsLeaves) {
  for (double amount : {0.0, 0.5, 1.0}) {
    Stage stage;
    auto holder = std::make_shared<Clip>();
    holder->addFilter(Desaturate(amount));
    auto inner = std::make_shared<Clip>();
    inner->addChild(FilledRect(0, 0, 20, 20, 0xFF0000));
    holder->addChild(inner);
    stage.addChild(holder);
    Renderer renderer;
    const uint32_t p = CentreOfOnlyEntry(renderer, stage);
    const double grey = 255 * kLum[0];
    EXPECT_EQ(Alpha(p), 255);
    // For amount 0.5 this expects about 127.5 + 27.1 = 154.6 in red and 27.1 in green and blue;
    // the tolerance of 1 absorbs rounding to whole levels.
    EXPECT_NEAR(Red(p), 255 * (1 - amount) + amount * grey, 1) << amount;
    EXPECT_NEAR(Green(p), amount * grey, 1) << amount;
    EXPECT_NEAR(Blue(p), amount * grey, 1) << amount;
  }
  // Fully desaturated pure red is the grey of its luminance.
  Stage stage;
  stage.addFilter(Desaturate(1));
  stage.addChild(FilledRect(0, 0, 20, 20, 0xFF0000));
  Renderer renderer;
  const uint32_t p = CentreOfOnlyEntry(renderer, stage);
  // 255 * 0.2126 = 54.2, stored as 54.
  EXPECT_EQ(Red(p), 54);
  EXPECT_EQ(Green(p), 54);
  EXPECT_EQ(Blue(p), 54);
}

TEST(FilterTest, InnerFiltersActBeforeOuterOnes) {
  // Desaturating first, then dropping red, leaves grey without its red; the other way round
  // would leave black.
  Stage stage;
  auto outer = std::make_shared<Clip>();
  outer->addFilter(NoRed());
  auto inner = std::make_shared<Clip>();
  inner->addFilter(Desaturate(1));
  inner->addChild(FilledRect(0, 0, 20, 20, 0xFF0000));
  outer->addChild(inner);
  stage.addChild(outer);
  Renderer renderer;
  const uint32_t p = CentreOfOnlyEntry(renderer, stage);
  EXPECT_EQ(Red(p), 0);
  EXPECT_EQ(Green(p), 54);
  EXPECT_EQ(Blue(p), 54);
}

TEST(FilterTest, ChainMergesConsecutiveMatricesAndKeysByContent) {
  FilterChain a;
  a.append(Desaturate(1));
  a.append(NoRed());
  ASSERT_EQ(a.steps().size(), 1u);
  FilterChain b;
  b.append(NoRed());
  b.append(Desaturate(1));
  // Merging must respect order: the same two matrices multiplied the other way round give a
  // different result, so the keys must differ.
  EXPECT_NE(a.key(), b.key());
  FilterChain same;
  same.appendAll({Desaturate(1), NoRed()});
  EXPECT_EQ(a.key(), same.key());
  FilterChain identity;
  // A matrix that changes nothing adds no step, leaving the chain with the key 0 of an empty one.
  identity.append(ColorMatrixFilter{});
  EXPECT_TRUE(identity.empty());
  EXPECT_EQ(identity.key(), 0u);
}

TEST(FilterTest, LeavesWithDifferentFiltersGetDifferentBitmaps) {
  Stage stage;
  auto plain = FilledRect(0, 0, 20, 20, 0xFF0000);
  // Same shape and colour as the plain one, so the filter alone tells the two bitmaps apart.
  auto grey = FilledRect(0, 0, 20, 20, 0xFF0000);
  grey->addFilter(Desaturate(1));
  stage.addChild(plain);
  stage.addChild(grey);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(Red(PixelAtLocal(*list.entries[0].bitmap, {10, 10})), 255);
  EXPECT_EQ(Red(PixelAtLocal(*list.entries[1].bitmap, {10, 10})), 54);
}

TEST(FilterTest, OuterGlowSurroundsTheContentInItsColour) {
  Stage stage;
  auto leaf = FilledRect(0, 0, 20, 20, 0x0000FF);
  GlowFilter glow;
  glow.color = 0xFFFF00;
  glow.blurX = glow.blurY = 8;
  glow.strength = 2;
  leaf->addFilter(glow);
  stage.addChild(leaf);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 1u);
  const Bitmap& b = *list.entries[0].bitmap;
  // The content is unchanged; just outside it the glow shows, fading with distance.
  const uint32_t inside = PixelAtLocal(b, {10, 10});
  EXPECT_EQ(inside, 0xFF0000FFu);
  // Negative x lies left of the square, whose edge is at 0. The last sample, at -20, must be
  // beyond the glow's reach.
  const uint32_t near = PixelAtLocal(b, {-1.5, 10});
  const uint32_t far = PixelAtLocal(b, {-6.5, 10});
  EXPECT_GT(Alpha(near), 100);
  EXPECT_GT(Alpha(near), Alpha(far));
  EXPECT_GT(Red(near), 0);
  EXPECT_EQ(Red(near), Green(near));  // yellow
  EXPECT_EQ(Blue(near), 0);
  EXPECT_EQ(Alpha(PixelAtLocal(b, {-20, 10})), 0);
}

TEST(FilterTest, InnerAndKnockoutGlowsStayInsideOrHollowOut) {
  struct Case {
    bool inner;
    bool knockout;
  };
  // Neither flag set is the plain outer glow, tested above.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    Stage stage;
    auto leaf = FilledRect(0, 0, 20, 20, 0x0000FF);
    GlowFilter glow;
    // Red glow on blue content keeps the two in separate channels: red measures the glow, blue
    // what is left of the content.
    glow.color = 0xFF0000;
    glow.inner = c.inner;
    glow.knockout = c.knockout;
    leaf->addFilter(glow);
    stage.addChild(leaf);
    Renderer renderer;
    const DrawList& list = renderer.flatten(stage, 1);
    ASSERT_EQ(list.entries.size(), 1u);
    const Bitmap& b = *list.entries[0].bitmap;
    const uint32_t centre = PixelAtLocal(b, {10, 10});
    const uint32_t edge = PixelAtLocal(b, {0.5, 10});
    const uint32_t outside = PixelAtLocal(b, {-2, 10});
    if (c.inner) {
      EXPECT_EQ(Alpha(outside), 0);
      EXPECT_GT(Red(edge), Red(centre));
    } else {
      EXPECT_GT(Alpha(outside), 0);
    }
    if (c.knockout) {
      EXPECT_EQ(Blue(centre), 0);  // the content itself is gone
    } else {
      EXPECT_GT(Blue(centre), 200);
    }
  }
}

}  // namespace
}  // namespace rt
