/*
 * Feeds rectangles to a ShelfPacker and checks where they land and how much area it counts. One
 * test fills a page from a fixed random sequence, comparing each new spot with the earlier ones;
 * the other follows the area count over one shelf and a reset.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/render/ShelfPacker.h"

namespace rt {
namespace {

struct Placed {
  int x, y, w, h;
};

// Edges that only touch do not overlap: spans 0 to 10 and 10 to 20 are neighbours.
bool Overlap(const Placed& a, const Placed& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPackerTest, PlacesWithoutOverlapInsideThePageUntilFull) {
  ShelfPacker packer(256, 256);
  std::mt19937 random(7);
  // Sides average 32, so 400 rectangles ask for about 409600 units of a 65536 unit page and some
  // must be refused.
  std::uniform_int_distribution<int> side(4, 60);
  std::vector<Placed> placed;
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    const int w = side(random), h = side(random);
    const auto spot = packer.insert(w, h);
    if (!spot) {
      ++refused;
      continue;
    }
    const Placed p{spot->x, spot->y, w, h};
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + w, 256);
    EXPECT_LE(p.y + h, 256);
    for (const Placed& q : placed) ASSERT_FALSE(Overlap(p, q));
    placed.push_back(p);
  }
  EXPECT_GT(placed.size(), 20u);
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(packer.insert(257, 4));
  EXPECT_FALSE(packer.insert(0, 4));

  packer.reset();
  const auto fresh = packer.insert(256, 256);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->x, 0);
  EXPECT_EQ(fresh->y, 0);
}

TEST(ShelfPackerTest, CountsTheAreaHandedOutWithTheShelvesHeight) {
  ShelfPacker packer(100, 100);
  EXPECT_EQ(packer.usedArea(), 0);
  ASSERT_TRUE(packer.insert(40, 20));  // opens a shelf 20 high
  ASSERT_TRUE(packer.insert(30, 12));  // on that shelf: takes 30 x 20
  EXPECT_EQ(packer.usedArea(), 40 * 20 + 30 * 20);
  packer.reset();
  EXPECT_EQ(packer.usedArea(), 0);
}

}  // namespace
}  // namespace rt
