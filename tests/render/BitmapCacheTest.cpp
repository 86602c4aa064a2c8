#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/BitmapCache.h"
#include "runtime/render/Renderer.h"

namespace rt {
namespace {

using testing::FilledRect;

TEST(BitmapCacheTest, TransformChangesReuseTheBitmaps) {
  Stage stage;
  auto clip = std::make_shared<Clip>();
  auto shape = FilledRect(0, 0, 30, 10, 0x884422);
  clip->addChild(shape);
  TextLabel::Style style;
  style.size = 14;
  auto label = std::make_shared<TextLabel>("Score 10", style, 120, 24);
  clip->addChild(label);
  stage.addChild(clip);

  Renderer renderer;
  const DrawList& first = renderer.flatten(stage, 1);
  ASSERT_EQ(first.entries.size(), 2u);
  const Bitmap* shapeBitmap = first.entries[0].bitmap.get();
  const Bitmap* labelBitmap = first.entries[1].bitmap.get();
  const uint64_t made = renderer.rasterizer().count();

  // Moving, rotating, mirroring and fading within one scale bucket draws nothing new.
  for (int frame = 0; frame < 10; ++frame) {
    clip->setPosition(10 + frame * 7, 20 + frame);
    clip->setRotation(frame * 31);
    clip->setScaleX(frame % 2 ? -1 : 1);
    clip->setAlpha(0.5 + frame * 0.05);
    const DrawList& list = renderer.flatten(stage, 1);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].bitmap.get(), shapeBitmap);
    EXPECT_EQ(list.entries[1].bitmap.get(), labelBitmap);
  }
  EXPECT_EQ(renderer.rasterizer().count(), made);
}

TEST(BitmapCacheTest, ContentChangesRasteriseAgainWithoutGrowingTheCache) {
  Stage stage;
  TextLabel::Style style;
  style.size = 14;
  auto label = std::make_shared<TextLabel>("0", style, 120, 24);
  stage.addChild(label);
  auto shape = FilledRect(0, 0, 30, 10, 0x884422);
  stage.addChild(shape);

  Renderer renderer;
  renderer.flatten(stage, 1);
  const std::size_t entries = renderer.cache().size();
  const uint64_t made = renderer.rasterizer().count();
  const Bitmap* previous = renderer.drawList().entries[0].bitmap.get();
  for (int frame = 1; frame <= 50; ++frame) {
    label->setText(std::to_string(frame * 13));
    const DrawList& list = renderer.flatten(stage, 1);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_NE(list.entries[0].bitmap.get(), previous);
    previous = list.entries[0].bitmap.get();
  }
  EXPECT_EQ(renderer.rasterizer().count(), made + 50);
  EXPECT_EQ(renderer.cache().size(), entries);

  // A shape that is drawn anew is rasterised anew.
  shape->graphics().beginFill(0x000000);
  shape->graphics().drawRect(0, 0, 5, 5);
  renderer.flatten(stage, 1);
  EXPECT_EQ(renderer.rasterizer().count(), made + 51);
}

TEST(BitmapCacheTest, SharedArtIsCachedOnceAndScaleBucketsAreSeparate) {
  BitmapCache cache;
  const BitmapKey one{BitmapKey::ArtContent(7), 0, 4, 1};
  const BitmapKey bigger{BitmapKey::ArtContent(7), 0, 5, 1};
  const BitmapKey object{BitmapKey::ObjectContent(7), 0, 4, 1};
  cache.store(one, 0, std::make_shared<Bitmap>(4, 4));
  EXPECT_TRUE(cache.find(one, 0).found);
  EXPECT_FALSE(cache.find(bigger, 0).found);
  EXPECT_FALSE(cache.find(object, 0).found);  // an object's id never meets an art's
  EXPECT_FALSE(cache.find(one, 1).found);     // another version
}

TEST(BitmapCacheTest, EntriesLeftUnusedAreEvicted) {
  BitmapCache cache;
  const BitmapKey kept{BitmapKey::ArtContent(1), 0, 0, 0};
  const BitmapKey idle{BitmapKey::ArtContent(2), 0, 0, 0};
  cache.store(kept, 0, std::make_shared<Bitmap>(8, 8));
  cache.store(idle, 0, std::make_shared<Bitmap>(8, 8));
  EXPECT_GT(cache.bytes(), 0u);
  for (uint64_t frame = 0; frame < BitmapCache::kIdleFrames + 64; ++frame) {
    EXPECT_TRUE(cache.find(kept, 0).found);
    cache.endFrame();
  }
  EXPECT_TRUE(cache.find(kept, 0).found);
  EXPECT_FALSE(cache.find(idle, 0).found);
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace rt
