#include <gtest/gtest.h>

#include "runtime/render/Bitmap.h"

namespace rt {
namespace {

TEST(BitmapTest, StraightPixelsUndoThePremultipliedAlpha) {
  Bitmap bitmap(4, 2);
  // Premultiplied: half-covered red, a quarter-covered grey, clear, opaque blue; second row the
  // darkest and faintest cases.
  const uint32_t premultiplied[8] = {0x80800000, 0x40202020, 0x00000000, 0xFF0000FF,
                                     0x01010101, 0xFF123456, 0x80000000, 0x02010000};
  const uint32_t straight[8] = {0x80FF0000, 0x407F7F7F, 0x00000000, 0xFF0000FF,
                                0x01FFFFFF, 0xFF123456, 0x80000000, 0x027F0000};
  for (int i = 0; i < 8; ++i) bitmap.row(i / 4)[i % 4] = premultiplied[i];
  bitmap.markDirty();
  const std::vector<uint32_t> out = bitmap.straightPixels();
  ASSERT_EQ(out.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], straight[i]) << i;
}

}  // namespace
}  // namespace rt
