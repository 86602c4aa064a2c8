#pragma once

#include <cstdint>
#include <deque>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"
#include "runtime/render/BitmapCache.h"
#include "runtime/render/DrawList.h"
#include "runtime/render/FilterChain.h"
#include "runtime/render/MotionHistory.h"
#include "runtime/render/RasterQuality.h"
#include "runtime/render/Rasterizer.h"

namespace rt {

// Walks the display tree and flattens it into a draw list: one entry per visible leaf (art part,
// shape, label), with its bitmap from the cache (rasterised on a miss at the scale the leaf is
// shown), the full transform from bitmap pixels to device pixels, and its alpha. Invisible
// objects and subtrees of alpha 0 are skipped; alpha multiplies down; filters of an object apply
// to every leaf below it (composed into one chain per leaf). Only content changes rasterise:
// moving, rotating and fading reuse the cached bitmaps.
//
// The renderer reads the tree and changes nothing in it. Making one installs the text measurer
// (TextLabel measures with the same layout the renderer draws).
class Renderer {
 public:
  Renderer();

  // Flattens the stage at `deviceScale` device pixels per stage pixel.
  const DrawList& flatten(const Stage& stage, double deviceScale);
  // The same, between two logic steps: `t` of the way from the step `motion` recorded before the
  // last one to now (1: as it is now). Objects that do not interpolate, and jumps, are drawn as
  // they are now.
  const DrawList& flatten(const Stage& stage, double deviceScale, const MotionHistory& motion,
                          double t);
  // Flattens any subtree: `root`'s own transform, then `rootToDevice` (its parents are ignored).
  // out's width and height are left as they are.
  void flatten(const DisplayObject& root, const Matrix& rootToDevice, StageQuality quality,
               DrawList& out);

  [[nodiscard]] const DrawList& drawList() const { return list_; }
  [[nodiscard]] BitmapCache& cache() { return cache_; }
  [[nodiscard]] const Rasterizer& rasterizer() const { return rasterizer_; }

 private:
  void visit(const DisplayObject& object, const Matrix& parentToDevice, double parentAlpha,
             const FilterChain* filters, int depth, bool between);
  void addLeaf(const DisplayObject& object, const Matrix& toDevice, double alpha,
               const FilterChain& filters);
  const FilterChain& chainFor(const DisplayObject& object, const FilterChain* parent, int depth);

  BitmapCache cache_;
  Rasterizer rasterizer_;
  DrawList list_;
  DrawList* out_ = &list_;
  StageQuality quality_ = StageQuality::High;
  const MotionHistory* motion_ = nullptr;  // set while flattening between steps
  double t_ = 1;
  RasterQuality raster_;
  FilterChain noFilters_;
  std::deque<FilterChain> chains_;  // one per tree depth, reused; a deque keeps them in place
};

}  // namespace rt
