/*
 * Builds colour matrices and affine turns and applies them to display objects.
 * AddColorAdjustFilter folds up to three matrices into one before attaching it, so a call adds a
 * single filter. The turning functions rewrite the object's local matrix, so repeated turns add
 * up.
 */
#include "game/Utils/SpriteUtils.h"

#include <cmath>

#include "game/Utils/Geometry.h"
#include "runtime/display/Filter.h"
#include "runtime/display/Shape.h"

namespace game {
namespace {

// Luminance weights of the three channels; they sum to 1.
constexpr double kLumR = 0.212671;
constexpr double kLumG = 0.71516;
constexpr double kLumB = 0.072169;

// Each colour row sums to 1, so greys pass unchanged. At s = 0 this is the identity; at s = 1 the
// three rows are the same luminance weights.
rt::ColorMatrixFilter Desaturation(double s) {
  const double r = s * kLumR;
  const double g = s * kLumG;
  const double b = s * kLumB;
  rt::ColorMatrixFilter filter;
  filter.m = {1 - s + r, g,         b,         0, 0,  //
              r,         1 - s + g, b,         0, 0,  //
              r,         g,         1 - s + b, 0, 0,  //
              0,         0,         0,         1, 0};
  return filter;
}

// A turn of the colours about the grey axis, keeping their luminance.
rt::ColorMatrixFilter HueRotation(double degrees) {
  const double radians = Geometry::DegreesToRadians(degrees);
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  rt::ColorMatrixFilter filter;
  // In each colour row the c terms cancel out, and so do the s terms, leaving a sum of 1 that
  // keeps greys fixed; any changed coefficient must keep that balance.
  filter.m = {kLumR + c * (1 - kLumR) - s * kLumR,
              kLumG - c * kLumG - s * kLumG,
              kLumB - c * kLumB + s * (1 - kLumB),
              0,
              0,
              kLumR - c * kLumR + s * 0.143,
              kLumG + c * (1 - kLumG) + s * 0.140,
              kLumB - c * kLumB - s * 0.283,
              0,
              0,
              kLumR - c * kLumR - s * (1 - kLumR),
              kLumG - c * kLumG + s * kLumG,
              kLumB + c * (1 - kLumB) + s * kLumB,
              0,
              0,
              0,
              0,
              0,
              1,
              0};
  return filter;
}

// Scales each channel by (1 + contrast) about mid-grey and adds brightness x 255.
rt::ColorMatrixFilter ContrastAndBrightness(double contrast, double brightness) {
  const double k = 1 + contrast;
  // The first term puts mid-grey back where scaling moved it: contrast 0.5 gives k = 1.5 and
  // offset -64, so 128 becomes 192 - 64 = 128.
  const double offset = 128 * (1 - k) + 255 * brightness;
  rt::ColorMatrixFilter filter;
  filter.m = {k, 0, 0, 0, offset,  //
              0, k, 0, 0, offset,  //
              0, 0, k, 0, offset,  //
              0, 0, 0, 1, 0};
  return filter;
}

}  // namespace

void SpriteUtils::AddDesatureFilter(rt::DisplayObject& object, double amount) {
  AddColorAdjustFilter(object, 0, amount, 0, 0);
}

void SpriteUtils::AddColorAdjustFilter(rt::DisplayObject& object, double hue, double desaturation,
                                       double contrast, double brightness) {
  // Order matters: after a full desaturation only greys are left, which the hue turn does not
  // change.
  rt::ColorMatrixFilter filter = Desaturation(desaturation);
  // Steps at 0 are left out, so the common case is the desaturation matrix exactly.
  if (hue != 0) filter = HueRotation(hue).after(filter);
  if (contrast != 0 || brightness != 0) {
    filter = ContrastAndBrightness(contrast, brightness).after(filter);
  }
  object.addFilter(filter);
}

void SpriteUtils::AddGlowFilter(rt::DisplayObject& object, uint32_t colour, double alpha,
                                double blurX, double blurY, double strength, int quality,
                                bool inner, bool knockout) {
  object.addFilter(rt::GlowFilter{colour, alpha, blurX, blurY, strength, quality, inner, knockout});
}

void SpriteUtils::rotateAroundPoint(rt::DisplayObject& object, rt::Point point, double angle) {
  rt::Matrix matrix = object.localMatrix();
  // With the pivot moved to the origin, the rotation carries the position round too: (30, 20)
  // turned 180 degrees about (20, 20) goes through (10, 0) and (-10, 0) to (10, 20).
  matrix.tx -= point.x;
  matrix.ty -= point.y;
  matrix = matrix.then(rt::Matrix::rotationDegrees(angle));
  matrix.tx += point.x;
  matrix.ty += point.y;
  object.setLocalMatrix(matrix);
}

void SpriteUtils::rotateAroundCenter(rt::DisplayObject& object, double angle) {
  // Takes (x, y) as the box's top-left corner: at (10, 20) and 40 by 30, the pivot is (30, 35).
  rotateAroundPoint(object, {object.x() + object.width() / 2, object.y() + object.height() / 2},
                    angle);
}

std::shared_ptr<rt::Shape> SpriteUtils::MakeHitBox(const rt::Rect& rect) {
  auto box = std::make_shared<rt::Shape>();
  box->graphics().beginFill(0xFF0000, 1);
  box->graphics().drawRect(rect.x, rect.y, rect.width, rect.height);
  box->graphics().endFill();
  box->setVisible(false);
  box->setMouseEnabled(false);
  box->setName("hitbox");
  return box;
}

}  // namespace game
