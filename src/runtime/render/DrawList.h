#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/display/Geometry2D.h"
#include "runtime/display/Stage.h"

namespace rt {

class Bitmap;

// One bitmap to paint: `matrix` maps the bitmap's pixel coordinates to device pixels; `alpha`
// is the product of the alphas from the stage down.
struct DrawEntry {
  std::shared_ptr<const Bitmap> bitmap;
  Matrix matrix;
  double alpha = 1;
};

// Whether a bitmap drawn through the matrix lands pixel for pixel on the device: each of its pixels
// on one device pixel.
inline bool PixelAligned(const Matrix& m) {
  constexpr double kEps = 1e-6;
  return std::abs(m.a - 1) < kEps && std::abs(m.d - 1) < kEps && std::abs(m.b) < kEps &&
         std::abs(m.c) < kEps && std::abs(m.tx - std::round(m.tx)) < kEps &&
         std::abs(m.ty - std::round(m.ty)) < kEps;
}

// A flattened frame: what to paint, bottom first, on a device of width x height pixels (the
// stage at deviceScale), and how smoothly (the stage's quality).
struct DrawList {
  int width = 640;
  int height = 480;
  double deviceScale = 1;
  StageQuality quality = StageQuality::High;
  std::vector<DrawEntry> entries;
};

}  // namespace rt
