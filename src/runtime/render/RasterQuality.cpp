#include "runtime/render/RasterQuality.h"

#include <cmath>

namespace rt {

RasterQuality RasterQuality::For(StageQuality quality) {
  switch (quality) {
    case StageQuality::Best:
      return {8, 1.0, true, true};
    case StageQuality::High:
      return {4, 1.0, true, true};
    case StageQuality::Medium:
      return {2, 0.75, true, true};
    case StageQuality::Low:
      return {1, 0.5, false, false};
  }
  return {};
}

int32_t RasterQuality::bucketOf(double shownScale) const {
  const double s = shownScale * scaleFactor;
  if (!(s > 0) || !std::isfinite(s)) return INT32_MIN;
  // A hair of tolerance keeps exact powers (scale 1, 2) in their own bucket despite rounding.
  const double steps = std::log2(s) * stepsPerOctave;
  return static_cast<int32_t>(std::ceil(steps - 1e-6));
}

double RasterQuality::scaleOfBucket(int32_t bucket) const {
  return std::exp2(static_cast<double>(bucket) / stepsPerOctave);
}

}  // namespace rt
