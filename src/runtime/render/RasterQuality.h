#pragma once

#include <cstdint>

#include "runtime/display/Stage.h"

namespace rt {

// What a stage quality means to the rasteriser and the compositors. Content is rasterised at the
// scale it is shown, rounded up to a bucket (a power of 2^(1/stepsPerOctave)) so that small
// changes of scale reuse the cached bitmap; coarser buckets and a scale factor below 1 make lower
// qualities softer and cheaper.
struct RasterQuality {
  int stepsPerOctave = 4;
  double scaleFactor = 1;    // the rasterised scale relative to the shown scale, before rounding up
  bool antialias = true;     // antialiased edges when rasterising
  bool smoothFilter = true;  // bilinear (true) or nearest sampling when compositing

  [[nodiscard]] static RasterQuality For(StageQuality quality);
  // The bucket of a shown scale (pixels per local unit), and the scale of a bucket.
  [[nodiscard]] int32_t bucketOf(double shownScale) const;
  [[nodiscard]] double scaleOfBucket(int32_t bucket) const;
};

// Bitmaps stay under this many pixels a side; larger content is rasterised at a lower scale.
inline constexpr int kMaxBitmapSide = 2048;

}  // namespace rt
