#include "runtime/render/RasterQuality.h"

#include <cmath>

namespace rt {

namespace {

// Scales up to this have an exact bucket (a window 8 times the stage is 5120 pixels wide).
constexpr double kLargestExactScale = 64;

}  // namespace

RasterQuality RasterQuality::For(StageQuality quality, double deviceScale) {
  const double exact = deviceScale > 0 && deviceScale <= kLargestExactScale ? deviceScale : 0;
  switch (quality) {
    case StageQuality::Best:
      return {8, 1.0, true, true, exact};
    case StageQuality::High:
      return {4, 1.0, true, true, exact};
    case StageQuality::Medium:
      return {2, 0.75, true, true, 0};
    case StageQuality::Low:
      return {1, 0.5, false, false, 0};
  }
  return {};
}

int32_t RasterQuality::bucketOf(double shownScale) const {
  if (exactScale > 0 && std::abs(shownScale - exactScale) <= exactScale * 1e-6) {
    return kExactBucketBase + static_cast<int32_t>(std::lround(exactScale * 65536));
  }
  const double s = shownScale * scaleFactor;
  if (!(s > 0) || !std::isfinite(s)) return INT32_MIN;
  // A hair of tolerance keeps exact powers (scale 1, 2) in their own bucket despite rounding.
  const double steps = std::log2(s) * stepsPerOctave;
  return static_cast<int32_t>(std::ceil(steps - 1e-6));
}

double RasterQuality::scaleOfBucket(int32_t bucket) const {
  if (bucket >= kExactBucketBase) return (bucket - kExactBucketBase) / 65536.0;
  return std::exp2(static_cast<double>(bucket) / stepsPerOctave);
}

}  // namespace rt
