/*
 * Loads SVG fixtures and checks the parts taken from them, from geometry to pixels. A part is
 * looked up by element id and a pivot, which becomes the origin of its local units; bounds, hit
 * tests and drawing then work in those units. The drawing tests wrap a part in a PartGraphic, put
 * it on a Stage and read the bitmaps the Renderer makes for it. The fixture loads the document
 * anew for each test, so tests assert that it loaded before using it.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SvgDocument.h"

namespace rt {
namespace {

const std::filesystem::path kDir = std::filesystem::path(VANDRELLE_FIXTURES_DIR) / "render";

class SvgDocumentTest : public ::testing::Test {
 protected:
  // Must stay declared before doc_: members are initialised in declaration order, and loading the
  // document takes the log.
  DebugLog log_;
  std::shared_ptr<SvgDocument> doc_ = SvgDocument::Load(kDir / "parts.svg", log_);
};

TEST_F(SvgDocumentTest, PartBoundsAreTheInkAroundThePivot) {
  ASSERT_TRUE(doc_);
  auto disc = doc_->part("disc", {50, 50});
  ASSERT_TRUE(disc);
  const Rect b = disc->bounds();
  // The disc spans 10 to 90 in the file, so around a pivot of 50 it runs from 10 - 50 = -40 to 40.
  EXPECT_NEAR(b.x, -40, 0.01);
  EXPECT_NEAR(b.y, -40, 0.01);
  EXPECT_NEAR(b.width, 80, 0.01);
  EXPECT_NEAR(b.height, 80, 0.01);
  // The stroke counts: the box's 4-unit outline reaches 2 units beyond its rectangle.
  const Rect box = doc_->part("box")->bounds();
  // The rectangle starts at 110 and is 60 wide: 110 - 2 = 108, and 60 + 2 * 2 = 64.
  EXPECT_NEAR(box.x, 108, 0.01);
  EXPECT_NEAR(box.width, 64, 0.01);
  // Ancestors' transforms apply: the part lies where the file shows it.
  const Rect moved = doc_->part("moved")->bounds();
  EXPECT_NEAR(moved.x, 200, 0.01);
  EXPECT_NEAR(moved.y, 100, 0.01);
}

TEST_F(SvgDocumentTest, PartsKeptInDefsLieInTheFilesOwnUnits) {
  ASSERT_TRUE(doc_);
  auto stored = doc_->part("stored", {35, 160});
  ASSERT_TRUE(stored);
  const Rect b = stored->bounds();
  // The pivot is the part's centre: its left edge, 20 in the file, becomes 20 - 35 = -15, and its
  // top, 150, becomes 150 - 160 = -10.
  EXPECT_NEAR(b.x, -15, 0.01);
  EXPECT_NEAR(b.y, -10, 0.01);
  EXPECT_NEAR(b.width, 30, 0.01);
  EXPECT_NEAR(b.height, 20, 0.01);
  EXPECT_TRUE(stored->containsPoint({0, 0}));
  // The parts drawn by the file itself are where they were.
  EXPECT_NEAR(doc_->part("disc")->bounds().x, 10, 0.01);

  Stage stage;
  stage.addChild(std::make_shared<PartGraphic>(stored));
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(testing::PixelAtLocal(*list.entries[0].bitmap, {0, 0}), 0xFF5577AAu);
}

TEST_F(SvgDocumentTest, ContainsPointFollowsTheDrawnShape) {
  ASSERT_TRUE(doc_);
  auto disc = doc_->part("disc", {50, 50});
  struct Case {
    Point local;
    bool inside;
  };
  // The disc has a radius of 40. (27, 27) is about 38.2 from the centre and so inside; (38, 38) is
  // about 53.7 away, outside the disc though within its bounds.
  const Case cases[] = {
      {{0, 0}, true},      {{35, 0}, true},   {{0, -38}, true},
      {{-38, -38}, false}, {{38, 38}, false}, {{-39, 39}, false},
      {{45, 0}, false},    {{27, 27}, true},  {{-200, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disc->containsPoint(c.local), c.inside) << c.local.x << "," << c.local.y;
  }
  // A shape hit test through the display tree uses the same mask.
  auto shown = std::make_shared<PartGraphic>(disc);
  shown->setPosition(100, 100);
  EXPECT_TRUE(shown->hitTestPoint(100, 100, true));
  // This point is (-38, -38) in the part's units: within the bounds but off the disc, so a test of
  // the bounds alone would wrongly report a hit.
  EXPECT_FALSE(shown->hitTestPoint(100 - 38, 100 - 38, true));
}

TEST_F(SvgDocumentTest, SamePartAndPivotGiveTheSameObject) {
  ASSERT_TRUE(doc_);
  auto a = doc_->part("disc", {50, 50});
  EXPECT_EQ(a, doc_->part("disc", {50, 50}));
  auto b = doc_->part("disc", {0, 0});
  // The pivot belongs to a part's identity: the same element around another pivot is a separate
  // object with its own artId.
  EXPECT_NE(a, b);
  EXPECT_NE(a->artId(), b->artId());
  EXPECT_EQ(a->artName(), "parts.svg#disc");
}

TEST_F(SvgDocumentTest, MissingFilesAndIdsGiveNull) {
  ASSERT_TRUE(doc_);
  EXPECT_FALSE(doc_->hasElement("nothing-here"));
  EXPECT_FALSE(doc_->hasElement(""));
  EXPECT_TRUE(doc_->hasElement("bug-head"));
  EXPECT_EQ(doc_->part("nothing-here"), nullptr);
  EXPECT_EQ(doc_->part(""), nullptr);

  // Clears what was logged before, so that the count below covers just the three failed loads.
  log_.clearRecent();
  EXPECT_EQ(SvgDocument::Load(kDir / "no-such-file.svg", log_), nullptr);
  EXPECT_EQ(SvgDocument::Load(kDir / "broken.svg", log_), nullptr);
  EXPECT_EQ(SvgDocument::Load(kDir, log_), nullptr);  // a folder
  EXPECT_EQ(log_.recentLines().size(), 3u);
}

TEST_F(SvgDocumentTest, ArtTooLargeForAMaskTakesNoHits) {
  auto oversized = SvgDocument::Load(kDir / "oversized.svg", log_);
  ASSERT_TRUE(oversized);
  // Wider than any bitmap; and a pivot (a manifest's number) that puts the part beyond whole
  // pixel positions.
  const std::pair<const char*, Point> parts[] = {{"wide", {0, 0}}, {"small", {1e12, -1e12}}};
  for (const auto& [id, pivot] : parts) {
    auto part = oversized->part(id, pivot);
    ASSERT_TRUE(part) << id;
    // The part still loads and has real bounds; it is only the hit test that gives up, even at the
    // middle of those bounds.
    const Rect b = part->bounds();
    ASSERT_FALSE(b.isEmpty()) << id;
    EXPECT_FALSE(part->containsPoint({b.x + b.width / 2, b.y + b.height / 2})) << id;
  }
}

TEST_F(SvgDocumentTest, PartsAreRasterisedSharpAtTheShownScale) {
  ASSERT_TRUE(doc_);
  Stage stage;
  auto disc = doc_->part("disc", {50, 50});
  for (double scale : {1.0, 2.25}) {
    auto shown = std::make_shared<PartGraphic>(disc);
    shown->setPosition(320, 240);
    shown->setScale(scale);
    stage.addChild(shown);
  }
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 2);
  ASSERT_EQ(list.entries.size(), 2u);
  const Bitmap& small = *list.entries[0].bitmap;
  const Bitmap& big = *list.entries[1].bitmap;
  // The bitmap's scale covers the object's scale times the device's: 1 * 2 = 2 for the first, 2.25
  // * 2 = 4.5 for the second. Both show the same part, so a bitmap shared at the lower scale would
  // fail here.
  EXPECT_GE(small.scale(), 2);
  EXPECT_GE(big.scale(), 4.5);
  EXPECT_GE(big.width(), 80 * 4.5);
  // The disc's colour at its centre, nothing in its corners.
  EXPECT_EQ(testing::PixelAtLocal(big, {0, 0}), 0xFFD23C2Au);
  EXPECT_EQ(testing::Alpha(testing::PixelAtLocal(big, {-39, -39})), 0);
}

}  // namespace
}  // namespace rt
