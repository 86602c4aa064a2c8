#pragma once

#include <cstdint>
#include <vector>

namespace rt {

class Bitmap;

// Where a bitmap is fully covered (alpha 255), in blocks of kBlock x kBlock pixels: enough to tell
// quickly, and never wrongly, that a rectangle of it hides whatever lies beneath.
class OpaqueBlocks {
 public:
  static constexpr int kBlock = 4;

  explicit OpaqueBlocks(const Bitmap& bitmap);

  // Whether every pixel of the rectangle [x0, x1) x [y0, y1) of the bitmap is fully covered. False
  // for an empty rectangle or one reaching outside the bitmap; may be false for a covered
  // rectangle that shares a block with an uncovered pixel.
  [[nodiscard]] bool covers(int x0, int y0, int x1, int y1) const;

 private:
  int width_;
  int height_;
  int columns_;
  int rows_;
  // Fully covered blocks above and left of each block corner, (columns + 1) x (rows + 1).
  std::vector<int32_t> sums_;
};

}  // namespace rt
