/*
 * Checks the helpers that add colour and glow filters to display objects and those that rotate an
 * object about a point or its centre. Colour filters are judged mostly by running sample colours
 * through their matrix, so the tests state visible results instead of twenty coefficients.
 * Rotations are judged by the position and angle left on the object.
 */
#include "game/Utils/SpriteUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <variant>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filter.h"
#include "runtime/display/Shape.h"

namespace game {
namespace {

using Rgba = std::array<double, 4>;

// Multiplies a colour by the filter's four rows of five numbers: four channel weights, then an
// offset added as it is. Row 2, which yields blue, starts at index 10. Channels run from 0 to 255
// and the result is neither rounded nor clamped.
Rgba Apply(const rt::ColorMatrixFilter& f, const Rgba& c) {
  Rgba out{};
  for (int row = 0; row < 4; ++row) {
    const auto r = static_cast<std::size_t>(row * 5);
    out[static_cast<std::size_t>(row)] =
        f.m[r] * c[0] + f.m[r + 1] * c[1] + f.m[r + 2] * c[2] + f.m[r + 3] * c[3] + f.m[r + 4];
  }
  return out;
}

// Expects a single filter. A wrong count is reported without stopping the test, but an empty list
// or another filter type then throws.
const rt::ColorMatrixFilter& OnlyMatrix(const rt::DisplayObject& object) {
  EXPECT_EQ(object.filters().size(), 1u);
  return std::get<rt::ColorMatrixFilter>(object.filters().at(0));
}

struct DesaturateCase {
  double amount;
  Rgba in;
  Rgba out;
};

TEST(SpriteUtilsTest, DesaturationMixesTowardsTheGreyLuminance) {
  const double greyOfRed = 0.212671 * 255;  // about 54
  // The amount blends each channel linearly with the grey: at 0.5 pure red becomes (255 + 54.2) /
  // 2, about 154.6, in red and 27.1 in the other two. Alpha passes through unchanged.
  const DesaturateCase cases[] = {
      {1, {255, 0, 0, 255}, {greyOfRed, greyOfRed, greyOfRed, 255}},
      {0, {255, 0, 0, 200}, {255, 0, 0, 200}},
      {0.5, {255, 0, 0, 255}, {(255 + greyOfRed) / 2, greyOfRed / 2, greyOfRed / 2, 255}},
      {1, {0, 255, 0, 128}, {0.71516 * 255, 0.71516 * 255, 0.71516 * 255, 128}},
      {0.8, {90, 90, 90, 255}, {90, 90, 90, 255}},  // a grey stays grey
  };
  for (const DesaturateCase& c : cases) {
    rt::DisplayObjectContainer object;
    SpriteUtils::AddDesatureFilter(object, c.amount);
    const Rgba out = Apply(OnlyMatrix(object), c.in);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-9) << c.amount << " " << i;
  }
  rt::DisplayObjectContainer red;
  // Leaving out the amount desaturates fully, so red gives the same 54 as amount 1.
  SpriteUtils::AddDesatureFilter(red);
  EXPECT_EQ(std::lround(Apply(OnlyMatrix(red), {255, 0, 0, 255})[0]), 54);
}

TEST(SpriteUtilsTest, FiltersStackAfterThoseAlreadyThere) {
  rt::DisplayObjectContainer object;
  SpriteUtils::AddGlowFilter(object);
  SpriteUtils::AddDesatureFilter(object, 0.5);
  SpriteUtils::AddDesatureFilter(object, 0.25);
  ASSERT_EQ(object.filters().size(), 3u);
  EXPECT_EQ(std::get<rt::GlowFilter>(object.filters()[0]), rt::GlowFilter{});
  const auto& half = std::get<rt::ColorMatrixFilter>(object.filters()[1]);
  const auto& quarter = std::get<rt::ColorMatrixFilter>(object.filters()[2]);
  // The red weight is 1 - amount + amount * 0.212671, about 0.606 for the half and 0.803 for the
  // quarter. Finding both values shows that each call appends its own matrix and does not merge it
  // into the one before.
  EXPECT_NEAR(half.m[0], 1 - 0.5 + 0.5 * 0.212671, 1e-12);
  EXPECT_NEAR(quarter.m[0], 1 - 0.25 + 0.25 * 0.212671, 1e-12);
}

TEST(SpriteUtilsTest, GlowTakesItsSettings) {
  rt::DisplayObjectContainer object;
  SpriteUtils::AddGlowFilter(object, 0xFF8800, 0.5, 3, 4, 1.5, 2, true, true);
  const auto& glow = std::get<rt::GlowFilter>(object.filters().at(0));
  EXPECT_EQ(glow, (rt::GlowFilter{0xFF8800, 0.5, 3, 4, 1.5, 2, true, true}));
}

TEST(SpriteUtilsTest, ColorAdjustAtZeroIsTheDesaturationAndOtherwiseChangesColours) {
  rt::DisplayObjectContainer plain;
  rt::DisplayObjectContainer adjusted;
  SpriteUtils::AddDesatureFilter(plain, 0.3);
  SpriteUtils::AddColorAdjustFilter(adjusted, 0, 0.3, 0, 0);
  // Compared for equality, without a tolerance: adjustments of zero must leave the desaturation
  // matrix exactly as it was.
  EXPECT_EQ(OnlyMatrix(plain), OnlyMatrix(adjusted));

  rt::DisplayObjectContainer brighter;
  SpriteUtils::AddColorAdjustFilter(brighter, 0, 0, 0, 0.2);
  // The last argument is a fraction of the full range: 0.2 * 255 adds 51, taking green from 20 to
  // 71.
  EXPECT_NEAR(Apply(OnlyMatrix(brighter), {10, 20, 30, 255})[1], 20 + 51, 1e-9);
  rt::DisplayObjectContainer turned;
  SpriteUtils::AddColorAdjustFilter(turned, 120, 0, 0, 0);
  const Rgba red = Apply(OnlyMatrix(turned), {255, 0, 0, 255});
  EXPECT_GT(red[1], red[0]);  // a third of a turn takes red towards green
}

TEST(SpriteUtilsTest, RotatingAboutAPointMovesTheObjectAroundIt) {
  auto object = std::make_shared<rt::DisplayObjectContainer>();
  object->setPosition(10, 0);
  SpriteUtils::rotateAroundPoint(*object, {0, 0}, 90);
  EXPECT_NEAR(object->x(), 0, 1e-9);
  EXPECT_NEAR(object->y(), 10, 1e-9);
  EXPECT_NEAR(object->rotation(), 90, 1e-9);

  // The pivot is now the object's own position, so it must stay in place and just turn. The angle
  // is set back to 0 because the call above left it at 90.
  object->setPosition(5, 5);
  object->setRotation(0);
  SpriteUtils::rotateAroundPoint(*object, {5, 5}, 45);
  EXPECT_NEAR(object->x(), 5, 1e-9);
  EXPECT_NEAR(object->y(), 5, 1e-9);
  EXPECT_NEAR(object->rotation(), 45, 1e-9);
}

TEST(SpriteUtilsTest, RotatingAboutTheCentreKeepsTheCentreStill) {
  auto holder = std::make_shared<rt::DisplayObjectContainer>();
  auto box = std::make_shared<rt::Shape>();
  box->graphics().beginFill(0);
  box->graphics().drawRect(0, 0, 20, 10);
  holder->addChild(box);
  holder->setPosition(100, 50);
  // The box puts the centre at (10, 5) inside the holder, which is (110, 55) outside. Half a turn
  // about that point carries the holder's origin from (100, 50) to (120, 60), so position must
  // change along with rotation to hold the centre still.
  SpriteUtils::rotateAroundCenter(*holder, 180);
  EXPECT_NEAR(holder->x(), 120, 1e-9);
  EXPECT_NEAR(holder->y(), 60, 1e-9);
  const rt::Point centre = holder->localMatrix().apply({10, 5});
  EXPECT_NEAR(centre.x, 110, 1e-9);
  EXPECT_NEAR(centre.y, 55, 1e-9);
}

}  // namespace
}  // namespace game
