#include "runtime/render/OcclusionGrid.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/Bitmap.h"
#include "runtime/render/OpaqueBlocks.h"

namespace rt {
namespace {

// Pictures smaller than this hide too little to be worth looking at.
constexpr int kLeastHider = 32 * 32;

}  // namespace

void OcclusionGrid::reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_ = (width_ + kCell - 1) / kCell;
  rows_ = (height_ + kCell - 1) / kCell;
  hidden_.assign(static_cast<std::size_t>(columns_) * rows_, 0);
  anyHidden_ = false;
  hiddenPixels_ = 0;
}

bool OcclusionGrid::Place(const DrawEntry& entry, Placement& out) {
  if (!entry.bitmap || !PixelAligned(entry.matrix)) return false;
  out.x = static_cast<int>(std::lround(entry.matrix.tx));
  out.y = static_cast<int>(std::lround(entry.matrix.ty));
  out.width = entry.bitmap->width();
  out.height = entry.bitmap->height();
  return true;
}

bool OcclusionGrid::visibleParts(const DrawEntry& entry, std::vector<Part>& parts) {
  Placement p;
  if (!anyHidden_ || !Place(entry, p)) return false;
  // The part on the device, in device pixels.
  const int left = std::max(p.x, 0);
  const int top = std::max(p.y, 0);
  const int right = std::min(p.x + p.width, width_);
  const int bottom = std::min(p.y + p.height, height_);
  if (left >= right || top >= bottom) return false;
  const int c0 = left / kCell;
  const int c1 = (right - 1) / kCell;
  const int r0 = top / kCell;
  const int r1 = (bottom - 1) / kCell;
  bool under = false;
  for (int row = r0; row <= r1 && !under; ++row) {
    for (int column = c0; column <= c1 && !under; ++column) under = hidden(column, row);
  }
  if (!under) return false;
  // Runs of visible cells, row by row; a run lined up under one of the row above extends it.
  const std::size_t first = parts.size();
  for (int row = r0; row <= r1; ++row) {
    const int y0 = std::max(row * kCell, top) - p.y;
    const int y1 = std::min((row + 1) * kCell, bottom) - p.y;
    for (int column = c0; column <= c1;) {
      if (hidden(column, row)) {
        ++column;
        continue;
      }
      int end = column;
      while (end < c1 && !hidden(end + 1, row)) ++end;
      const int x0 = std::max(column * kCell, left) - p.x;
      const int x1 = std::min((end + 1) * kCell, right) - p.x;
      const auto above = std::find_if(
          parts.begin() + static_cast<std::ptrdiff_t>(first), parts.end(),
          [&](const Part& part) { return part.x0 == x0 && part.x1 == x1 && part.y1 == y0; });
      if (above != parts.end()) {
        above->y1 = y1;
      } else {
        parts.push_back({x0, y0, x1, y1});
      }
      column = end + 1;
    }
  }
  hiddenPixels_ += static_cast<int64_t>(right - left) * (bottom - top);
  for (std::size_t i = first; i < parts.size(); ++i) {
    hiddenPixels_ -= static_cast<int64_t>(parts[i].x1 - parts[i].x0) * (parts[i].y1 - parts[i].y0);
  }
  return true;
}

void OcclusionGrid::hide(const DrawEntry& entry) {
  if (!entry.bitmap || !(entry.alpha >= 1)) return;
  const Matrix& m = entry.matrix;
  constexpr double kEps = 1e-6;
  // Only moved, neither turned nor scaled: a device pixel then shows the texels around one point.
  if (std::abs(m.a - 1) >= kEps || std::abs(m.d - 1) >= kEps || std::abs(m.b) >= kEps ||
      std::abs(m.c) >= kEps) {
    return;
  }
  const int width = entry.bitmap->width();
  const int height = entry.bitmap->height();
  if (width * height < kLeastHider) return;
  const bool aligned = PixelAligned(m);
  // The texels that device pixels [d0, d1) show along one axis, the bitmap's pixel 0 at `t`: the
  // same ones drawn pixel for pixel (nearest), else the two around each pixel's centre (bilinear).
  const auto texels = [aligned](int d0, int d1, double t) {
    if (aligned) {
      const auto shift = static_cast<int>(std::lround(t));
      return std::make_pair(d0 - shift, d1 - shift);
    }
    return std::make_pair(static_cast<int>(std::floor(d0 - t)),
                          static_cast<int>(std::floor(d1 - 1 - t)) + 2);
  };
  const OpaqueBlocks& blocks = entry.bitmap->opaqueBlocks();
  const int c0 = std::clamp(static_cast<int>(std::floor(m.tx / kCell)), 0, columns_);
  const int r0 = std::clamp(static_cast<int>(std::floor(m.ty / kCell)), 0, rows_);
  const int c1 = std::clamp(static_cast<int>(std::ceil((m.tx + width) / kCell)), 0, columns_);
  const int r1 = std::clamp(static_cast<int>(std::ceil((m.ty + height) / kCell)), 0, rows_);
  for (int row = r0; row < r1; ++row) {
    const auto [y0, y1] = texels(row * kCell, std::min((row + 1) * kCell, height_), m.ty);
    for (int column = c0; column < c1; ++column) {
      if (hidden(column, row)) continue;
      const auto [x0, x1] = texels(column * kCell, std::min((column + 1) * kCell, width_), m.tx);
      if (blocks.covers(x0, y0, x1, y1)) {
        hidden_[static_cast<std::size_t>(row) * columns_ + column] = 1;
        anyHidden_ = true;
      }
    }
  }
}

}  // namespace rt
