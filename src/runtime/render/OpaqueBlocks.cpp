/*
 * Reads a bitmap's alpha once into a flag per block, then turns the flags into a table of running
 * sums, so that a query costs four lookups whatever the size of its rectangle. The bitmap is not
 * kept, so pixels changed after construction go unnoticed.
 */
#include "runtime/render/OpaqueBlocks.h"

#include <algorithm>

#include "runtime/render/Bitmap.h"

namespace rt {

OpaqueBlocks::OpaqueBlocks(const Bitmap& bitmap)
    : width_(bitmap.width()),
      height_(bitmap.height()),
      columns_((bitmap.width() + kBlock - 1) / kBlock),
      rows_((bitmap.height() + kBlock - 1) / kBlock),
      sums_(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1), 0) {
  // A block is covered while no pixel of it is seen to be less than fully covered.
  std::vector<uint8_t> covered(static_cast<std::size_t>(columns_) * rows_, 1);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* pixels = bitmap.row(y);
    uint8_t* blocks = &covered[static_cast<std::size_t>(y / kBlock) * columns_];
    for (int x = 0; x < width_; ++x) {
      if ((pixels[x] >> 24) != 0xFF) blocks[x / kBlock] = 0;
    }
  }
  // Row 0 and column 0 of the table stay zero, so neither the sums nor the queries need a special
  // case at the edges.
  const auto at = [this](int column, int row) -> int32_t& {
    return sums_[static_cast<std::size_t>(row) * (columns_ + 1) + column];
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      at(column + 1, row + 1) = covered[static_cast<std::size_t>(row) * columns_ + column] +
                                at(column, row + 1) + at(column + 1, row) - at(column, row);
    }
  }
}

bool OpaqueBlocks::covers(int x0, int y0, int x1, int y1) const {
  if (x0 >= x1 || y0 >= y1 || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_) return false;
  const int c0 = x0 / kBlock;
  const int r0 = y0 / kBlock;
  // Rounded outwards to whole blocks: x from 3 to 9 takes blocks 0 to 2, so an uncovered pixel at
  // x = 11 makes the answer false.
  const int c1 = (x1 + kBlock - 1) / kBlock;
  const int r1 = (y1 + kBlock - 1) / kBlock;
  const auto at = [this](int column, int row) {
    return sums_[static_cast<std::size_t>(row) * (columns_ + 1) + column];
  };
  const int32_t count = at(c1, r1) - at(c0, r1) - at(c1, r0) + at(c0, r0);
  return count == (c1 - c0) * (r1 - r0);
}

}  // namespace rt
