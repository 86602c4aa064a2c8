#include "runtime/render/OcclusionGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/render/Bitmap.h"
#include "runtime/render/OpaqueBlocks.h"

namespace rt {
namespace {

constexpr int kCell = OcclusionGrid::kCell;

// A w x h bitmap fully covered but for the pixels of `hole` (x0, y0, x1, y1), left transparent.
std::shared_ptr<const Bitmap> Picture(int w, int h, std::vector<int> hole = {}) {
  auto bitmap = std::make_shared<Bitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inHole =
          !hole.empty() && x >= hole[0] && y >= hole[1] && x < hole[2] && y < hole[3];
      bitmap->row(y)[x] = inHole ? 0 : 0xFF804020;
    }
  }
  bitmap->markDirty();
  return bitmap;
}

DrawEntry At(std::shared_ptr<const Bitmap> bitmap, double x, double y, double alpha = 1) {
  DrawEntry entry;
  entry.bitmap = std::move(bitmap);
  entry.matrix = Matrix::translation(x, y);
  entry.alpha = alpha;
  return entry;
}

int64_t Area(const std::vector<OcclusionGrid::Part>& parts) {
  int64_t area = 0;
  for (const auto& p : parts) area += static_cast<int64_t>(p.x1 - p.x0) * (p.y1 - p.y0);
  return area;
}

TEST(OpaqueBlocksTest, TellsCoveredRectanglesNeverWrongly) {
  const auto bitmap = Picture(40, 24, {10, 10, 11, 11});  // one transparent pixel
  const OpaqueBlocks& blocks = bitmap->opaqueBlocks();
  EXPECT_TRUE(blocks.covers(0, 0, 40, 8));
  EXPECT_TRUE(blocks.covers(16, 0, 40, 24));
  EXPECT_FALSE(blocks.covers(0, 0, 40, 24)) << "the hole";
  EXPECT_FALSE(blocks.covers(10, 10, 11, 11));
  EXPECT_FALSE(blocks.covers(30, 0, 41, 8)) << "past the edge";
  EXPECT_FALSE(blocks.covers(-1, 0, 8, 8));
  EXPECT_FALSE(blocks.covers(5, 5, 5, 9)) << "empty";
}

TEST(OcclusionGridTest, AnOpaquePictureHidesTheCellsItCoversWhole) {
  OcclusionGrid grid;
  grid.reset(640, 480);
  const DrawEntry backdrop = At(Picture(640, 480), 0, 0);
  std::vector<OcclusionGrid::Part> parts;
  EXPECT_FALSE(grid.visibleParts(backdrop, parts)) << "nothing above it yet: drawn whole";
  // Cells 2 to 5 across, 1 to 3 down lie wholly on the panel; its partly covered cells do not.
  grid.hide(At(Picture(4 * kCell + 10, 3 * kCell + 10), 2 * kCell - 5, kCell - 5));
  ASSERT_TRUE(grid.visibleParts(backdrop, parts));
  EXPECT_EQ(grid.hiddenPixels(), 4 * 3 * kCell * kCell);
  EXPECT_EQ(Area(parts), 640 * 480 - 4 * 3 * kCell * kCell);
  // Above the hidden cells, beside them and below: the rows above and below join into one part.
  EXPECT_EQ(parts.size(), 4u);
  for (const auto& p : parts) {
    const bool overlaps = p.x0 < 6 * kCell && p.x1 > 2 * kCell && p.y0 < 4 * kCell && p.y1 > kCell;
    EXPECT_FALSE(overlaps) << p.x0 << "," << p.y0 << " " << p.x1 << "," << p.y1;
  }
  // A picture lying in the hidden cells alone is hidden whole; one off the device is drawn.
  parts.clear();
  EXPECT_TRUE(grid.visibleParts(At(Picture(20, 20), 2 * kCell + 4, kCell + 4), parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_FALSE(grid.visibleParts(At(Picture(20, 20), -40, -40), parts));
}

TEST(OcclusionGridTest, OnlyFullyCoveredTexelsOfAMovedPictureAtFullAlphaHide) {
  struct Case {
    const char* name;
    DrawEntry hider;
    int64_t hidden;
  };
  const auto panel = Picture(4 * kCell, 2 * kCell);
  DrawEntry turned = At(panel, 0, 0);
  turned.matrix = Matrix::rotationDegrees(0.5).then(Matrix::translation(64, 64));
  DrawEntry scaled = At(panel, 0, 0);
  scaled.matrix = Matrix::scaling(1.01, 1).then(Matrix::translation(64, 64));
  const std::vector<Case> cases = {
      {"pixel for pixel", At(panel, 64, 64), 4 * 2 * kCell * kCell},
      // Filtered, each pixel reads the texels around its centre: the cells of the top and left
      // edges are not drawn from covered texels alone.
      {"half a pixel over", At(panel, 64.5, 64.5), 3 * 1 * kCell * kCell},
      {"translucent", At(panel, 64, 64, 0.99), 0},
      {"turned", turned, 0},
      {"scaled", scaled, 0},
      {"with a hole", At(Picture(4 * kCell, 2 * kCell, {20, 20, 21, 21}), 64, 64),
       7 * kCell * kCell},
  };
  for (const Case& c : cases) {
    OcclusionGrid grid;
    grid.reset(640, 480);
    grid.hide(c.hider);
    std::vector<OcclusionGrid::Part> parts;
    grid.visibleParts(At(Picture(640, 480), 0, 0), parts);
    EXPECT_EQ(grid.hiddenPixels(), c.hidden) << c.name;
  }
}

TEST(OcclusionGridTest, PicturesNotDrawnPixelForPixelAreDrawnWhole) {
  OcclusionGrid grid;
  grid.reset(640, 480);
  grid.hide(At(Picture(640, 480), 0, 0));
  std::vector<OcclusionGrid::Part> parts;
  EXPECT_FALSE(grid.visibleParts(At(Picture(100, 100), 10.5, 10), parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(grid.visibleParts(At(Picture(100, 100), 10, 10), parts));
  EXPECT_TRUE(parts.empty());
}

}  // namespace
}  // namespace rt
