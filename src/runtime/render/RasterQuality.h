#pragma once

#include <cstdint>

#include "runtime/display/Stage.h"

namespace rt {

// What a stage quality means to the rasteriser and the compositors. Content is rasterised at the
// scale it is shown, rounded up to a bucket (a power of 2^(1/stepsPerOctave)) so that small
// changes of scale reuse the cached bitmap; coarser buckets and a scale factor below 1 make lower
// qualities softer and cheaper.
//
// At full quality, content shown at exactly the device scale (everything the game does not scale)
// has a bucket of its own at that scale, so that it is drawn pixel for pixel, neither resampled
// nor blurred, at any window size (scale 3 would otherwise round up to 2^(7/4) = 3.36).
struct RasterQuality {
  int stepsPerOctave = 4;
  double scaleFactor = 1;    // the rasterised scale relative to the shown scale, before rounding up
  bool antialias = true;     // antialiased edges when rasterising
  bool smoothFilter = true;  // bilinear (true) or nearest sampling when compositing
  double exactScale = 0;     // the shown scale that gets its own exact bucket; 0: none

  // The quality's choices; `deviceScale` is the exact scale at full quality (best, high).
  [[nodiscard]] static RasterQuality For(StageQuality quality, double deviceScale = 0);
  // The bucket of a shown scale (pixels per local unit), and the scale of a bucket.
  [[nodiscard]] int32_t bucketOf(double shownScale) const;
  [[nodiscard]] double scaleOfBucket(int32_t bucket) const;

  // Exact buckets lie far above the others: the scale in 1/65536 steps over this base.
  static constexpr int32_t kExactBucketBase = 1 << 30;
};

// Bitmaps stay under this many pixels a side; larger content is rasterised at a lower scale.
inline constexpr int kMaxBitmapSide = 2048;

}  // namespace rt
