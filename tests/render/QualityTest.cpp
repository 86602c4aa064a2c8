/*
 * Checks what the stage quality does to rasterised pictures and to the scales they are made at.
 * The fixture puts a turned, enlarged SVG part and a plain vector circle on a stage, so its draw
 * lists hold two entries, the disc first; tests compare their edge alphas, bitmap sizes and
 * composited pictures. The RasterQuality tests use numbers alone: bucketOf turns a shown scale
 * into a bucket, and scaleOfBucket gives the scale to rasterise at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RenderTestSupport.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/RasterQuality.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SvgDocument.h"

namespace rt {
namespace {

const std::filesystem::path kParts =
    std::filesystem::path(VANDRELLE_FIXTURES_DIR) / "render" / "parts.svg";

// The alpha values that occur in a bitmap.
std::set<int> Alphas(const Bitmap& b) {
  // With hard edges a pixel is either clear or covered, so at most two values turn up; smoothing
  // adds values between them.
  std::set<int> found;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) found.insert(testing::Alpha(b.pixel(x, y)));
  }
  return found;
}

class QualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = SvgDocument::Load(kParts, log_);
    // A fatal failure here keeps the test body from running, so later code can count on both
    // shapes being on the stage.
    ASSERT_TRUE(doc_);
    auto disc = std::make_shared<PartGraphic>(doc_->part("disc", {50, 50}));
    disc->setPosition(200, 200);
    disc->setRotation(20);
    disc->setScale(1.7);
    stage_.addChild(disc);
    auto circle = testing::FilledCircle(420, 240, 60, 0x44AA66);
    stage_.addChild(circle);
  }
  DebugLog log_;
  std::shared_ptr<SvgDocument> doc_;
  Stage stage_;
};

TEST_F(QualityTest, LowDrawsHardEdgesAndBestSmoothOnes) {
  struct Case {
    StageQuality quality;
    bool smoothEdges;
  };
  for (const Case c : {Case{StageQuality::Best, true}, Case{StageQuality::High, true},
                       Case{StageQuality::Medium, true}, Case{StageQuality::Low, false}}) {
    stage_.setQuality(c.quality);
    // A renderer of its own for each quality, so no bitmap made for one can be used for the next.
    Renderer renderer;
    const DrawList& list = renderer.flatten(stage_, 1);
    ASSERT_EQ(list.entries.size(), 2u);
    for (const DrawEntry& e : list.entries) {
      const std::set<int> alphas = Alphas(*e.bitmap);
      EXPECT_EQ(alphas.size() > 2, c.smoothEdges) << StageQualityName(c.quality);
    }
  }
}

TEST_F(QualityTest, LowerQualitiesRasteriseSmallerAndThePicturesDiffer) {
  std::vector<std::size_t> pixelsPerQuality;
  // These outlive the loop because the two pictures are compared after it, when the renderers and
  // their lists are gone.
  CairoCompositor best, low;
  for (StageQuality q :
       {StageQuality::Best, StageQuality::High, StageQuality::Medium, StageQuality::Low}) {
    stage_.setQuality(q);
    Renderer renderer;
    const DrawList& list = renderer.flatten(stage_, 2);
    std::size_t area = 0;
    for (const DrawEntry& e : list.entries) {
      area += static_cast<std::size_t>(e.bitmap->width()) * e.bitmap->height();
    }
    // Follows the loop's order: index 1 is high, 2 medium, 3 low. Best, at 0, is left out of the
    // size comparison.
    pixelsPerQuality.push_back(area);
    if (q == StageQuality::Best) best.composite(list);
    if (q == StageQuality::Low) low.composite(list);
  }
  // Best's finer buckets round up less than high's; medium and low rasterise smaller still.
  EXPECT_GT(pixelsPerQuality[1], pixelsPerQuality[2]);
  EXPECT_GT(pixelsPerQuality[2], pixelsPerQuality[3]);

  int differing = 0;
  const Bitmap& image = *best.image();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t a = best.pixel(x, y), b = low.pixel(x, y);
      // The margin of 16 levels ignores slight differences in rounding, and a pixel counts once
      // even if both channels differ.
      if (std::abs(testing::Green(a) - testing::Green(b)) > 16 ||
          std::abs(testing::Red(a) - testing::Red(b)) > 16) {
        ++differing;
      }
    }
  }
  // The edges of both shapes (a few thousand pixels at this size) look different.
  EXPECT_GT(differing, 1500);
}

TEST(RasterQualityTest, BucketsRoundUpAndKeepExactPowers) {
  for (StageQuality q :
       {StageQuality::Best, StageQuality::High, StageQuality::Medium, StageQuality::Low}) {
    const RasterQuality r = RasterQuality::For(q);
    double previous = 0;
    // Steps of 7 percent put several shown scales into one bucket, so neighbours may share a
    // scale, but a larger one may never get a smaller bitmap.
    for (double shown = 0.1; shown < 10; shown *= 1.07) {
      const double s = r.scaleOfBucket(r.bucketOf(shown));
      EXPECT_GE(s, shown * r.scaleFactor * (1 - 1e-9));
      EXPECT_GE(s, previous);
      previous = s;
    }
  }
  const RasterQuality high = RasterQuality::For(StageQuality::High);
  // Powers of two sit exactly on a bucket; an error in the logarithm must not round them up to the
  // next.
  EXPECT_DOUBLE_EQ(high.scaleOfBucket(high.bucketOf(1)), 1);
  EXPECT_DOUBLE_EQ(high.scaleOfBucket(high.bucketOf(2)), 2);
  // Zero has no finite logarithm, so it gets a fixed bucket of its own.
  EXPECT_EQ(high.bucketOf(0), INT32_MIN);
}

TEST(RasterQualityTest, TheDeviceScaleHasAnExactBucketAtFullQuality) {
  struct Case {
    StageQuality quality;
    double deviceScale;
    double shown;
    double rastered;
  };
  const double step = std::exp2(0.25);
  // High at 2.4: log2 is about 1.263, times 4 is 5.05, rounded up to 6, giving 2^1.5 or about
  // 2.83. A shown 3.0001 just misses the exact bucket at 3 and goes up to 2^(7/4), about 3.36.
  // Medium wants only 3 * 0.75 = 2.25, so the device scale's exact bucket does not serve it and it
  // rounds up to about 2.83.
  for (const Case c :
       {Case{StageQuality::High, 3, 3, 3}, Case{StageQuality::Best, 3, 3, 3},
        Case{StageQuality::High, 1.5, 1.5, 1.5},
        Case{StageQuality::High, 3, 3 * 0.8, std::exp2(std::ceil(std::log2(2.4) * 4) / 4)},
        Case{StageQuality::High, 3, 3.0001, std::pow(step, 7)},
        Case{StageQuality::Medium, 3, 3, std::exp2(std::ceil(std::log2(2.25) * 2) / 2)}}) {
    const RasterQuality r = RasterQuality::For(c.quality, c.deviceScale);
    EXPECT_NEAR(r.scaleOfBucket(r.bucketOf(c.shown)), c.rastered, 1e-9)
        << StageQualityName(c.quality) << " at " << c.deviceScale << ", shown " << c.shown;
  }
  // Exact buckets of two scales are two buckets.
  EXPECT_NE(RasterQuality::For(StageQuality::High, 3).bucketOf(3),
            RasterQuality::For(StageQuality::High, 3.5).bucketOf(3.5));
}

TEST_F(QualityTest, ArtAtTheDeviceScaleIsDrawnPixelForPixel) {
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage_, 3);
  ASSERT_EQ(list.entries.size(), 2u);
  // The circle is unscaled: rasterised at 3 and drawn 1:1; the disc, shown at 1.7, is not.
  const DrawEntry& circle = list.entries[1];
  EXPECT_DOUBLE_EQ(circle.bitmap->scale(), 3);
  // Unit factors mean that one bitmap pixel covers one device pixel, with no resampling to soften
  // it.
  EXPECT_NEAR(circle.matrix.a, 1, 1e-12);
  EXPECT_NEAR(circle.matrix.d, 1, 1e-12);
  // The disc wants 3 * 1.7 = 5.1, which lies between buckets and is rounded up, so its bitmap is
  // strictly finer than shown and is drawn reduced.
  EXPECT_GT(list.entries[0].bitmap->scale(), 3 * 1.7);
}

}  // namespace
}  // namespace rt
