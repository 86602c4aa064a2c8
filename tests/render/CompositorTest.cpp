#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "runtime/display/Clip.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SdlCompositor.h"
#include "runtime/render/SvgDocument.h"
#include "runtime/render/Window.h"

namespace rt {
namespace {

using testing::Alpha;
using testing::Blue;
using testing::Green;
using testing::Red;

const std::filesystem::path kParts =
    std::filesystem::path(VANDRELLE_FIXTURES_DIR) / "render" / "parts.svg";

// A little of everything: rotated and mirrored art, a translucent shape, a scaled label.
void BuildScene(Stage& stage, SvgDocument& doc) {
  auto backdrop = testing::FilledRect(40, 40, 560, 400, 0xE8D8B0);
  stage.addChild(backdrop);
  for (int i = 0; i < 6; ++i) {
    auto bug = std::make_shared<Clip>();
    for (const char* part : {"bug-legs", "bug-body", "bug-spots", "bug-head"}) {
      bug->addChild(std::make_shared<PartGraphic>(doc.part(part, {300, 60})));
    }
    bug->setPosition(110 + i * 85, 150 + (i % 2) * 60);
    bug->setRotation(i * 37 - 50);
    bug->setScaleX(i % 2 ? -1.3 : 1.1);
    bug->setScaleY(1.1 + i * 0.1);
    bug->setAlpha(i == 3 ? 0.6 : 1);
    stage.addChild(bug);
  }
  auto glass = testing::FilledCircle(320, 340, 70, 0x3399CC, 0.5);
  stage.addChild(glass);
  TextLabel::Style style;
  style.font = "display";
  style.size = 28;
  style.color = 0xFFFFFF;
  style.outline = 0x2B1D14;
  style.align = TextLabel::Align::Center;
  auto title = std::make_shared<TextLabel>("Vandrelle", style, 400, 40);
  title->setPosition(120, 50);
  title->setRotation(-4);
  stage.addChild(title);
}

struct Difference {
  double meanAbs = 0;
  double farShare = 0;  // share of pixels with a channel off by more than 24
};

Difference Compare(const CairoCompositor& cairo, const std::vector<uint32_t>& gpu, int w, int h) {
  Difference d;
  double sum = 0;
  int far = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t a = cairo.pixel(x, y);
      const uint32_t b = gpu[static_cast<std::size_t>(y) * w + x];
      const int dr = std::abs(Red(a) - Red(b));
      const int dg = std::abs(Green(a) - Green(b));
      const int db = std::abs(Blue(a) - Blue(b));
      sum += dr + dg + db;
      if (std::max({dr, dg, db}) > 24) ++far;
    }
  }
  d.meanAbs = sum / (3.0 * w * h);
  d.farShare = static_cast<double>(far) / (w * h);
  return d;
}

TEST(CompositorTest, CairoAndSdlPaintTheSamePicture) {
  testing::UseOffscreenVideo();
  DebugLog log;
  auto doc = SvgDocument::Load(kParts, log);
  ASSERT_TRUE(doc);
  Stage stage;
  BuildScene(stage, *doc);
  for (double scale : {1.0, 1.5}) {
    Window window("Compositor test", static_cast<int>(640 * scale), static_cast<int>(480 * scale),
                  false);
    const std::string driver = window.rendererName();
    EXPECT_TRUE(driver == "opengles2" || driver == "opengl") << driver;

    Renderer renderer;
    const DrawList& list = renderer.flatten(stage, scale);
    CairoCompositor cairo;
    cairo.composite(list);
    SdlCompositor gpu(window.sdlRenderer());
    gpu.composite(list);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(gpu.readPixels(0, 0, list.width, list.height, pixels));
    // Small bitmaps share an atlas page: the whole scene takes a draw call for each run of
    // entries sampled alike (the backdrop, copied inside and blended at its frame, and the glass
    // are drawn pixel for pixel at scale 1), not one per entry.
    EXPECT_LE(gpu.lastDrawCalls(), 5);

    const Difference d = Compare(cairo, pixels, list.width, list.height);
    EXPECT_LT(d.meanAbs, 1.0) << scale;
    EXPECT_LT(d.farShare, 0.004) << scale;
    // Both show the background where nothing is drawn.
    EXPECT_EQ(cairo.pixel(2, 2), 0xFF2B1D14u);
    EXPECT_EQ(pixels[2 * list.width + 2], 0xFF2B1D14u);
  }
}

TEST(CompositorTest, CairoPicturesDoNotDependOnTheThreadCount) {
  DebugLog log;
  auto doc = SvgDocument::Load(kParts, log);
  ASSERT_TRUE(doc);
  Stage stage;
  BuildScene(stage, *doc);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1.25);
  CairoCompositor alone(1), shared(4);
  alone.composite(list);
  shared.composite(list);
  int differing = 0;
  for (int y = 0; y < list.height; ++y) {
    for (int x = 0; x < list.width; ++x) differing += alone.pixel(x, y) != shared.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // The scene is really there: the backdrop's colour in its middle band.
  EXPECT_EQ(alone.pixel(60, 300), 0xFFE8D8B0u);
}

TEST(CompositorTest, SdlCompositorUploadsOnceAndFreesWhatIsGone) {
  testing::UseOffscreenVideo();
  Window window("Texture test", 640, 480, false);
  SdlCompositor gpu(window.sdlRenderer());
  Stage stage;
  auto small = testing::FilledRect(0, 0, 20, 20, 0xFF0000);
  auto large = testing::FilledRect(0, 0, 600, 300, 0x00FF00);
  stage.addChild(large);
  stage.addChild(small);
  Renderer renderer;
  for (int frame = 0; frame < 5; ++frame) {
    small->setX(frame * 10);
    gpu.composite(renderer.flatten(stage, 1));
  }
  EXPECT_EQ(gpu.uploadCount(), 2u);
  EXPECT_EQ(gpu.textureCount(), 2);  // two new bitmaps in a frame: a texture each
  // The large rectangle's opaque inside is copied, its soft frame blended, then the small one.
  EXPECT_EQ(gpu.lastDrawCalls(), 3);

  // Once the bitmaps are gone (removed and evicted), their textures go too.
  stage.removeChildren();
  renderer.cache().clear();
  for (int frame = 0; frame < 40; ++frame) gpu.composite(renderer.flatten(stage, 1));
  EXPECT_EQ(gpu.residentCount(), 0u);
  EXPECT_EQ(gpu.textureCount(), 0);
}

// A label's every new text goes on a texture of its own, not on the atlas page being drawn: the
// driver would wait for the frames in flight that read the page. A screen's worth of new bitmaps
// still shares a page, and the picture stays the one Cairo paints.
TEST(CompositorTest, ALabelsNewTextsNeverWriteToAPageBeingDrawnAndThePictureStaysTheSame) {
  testing::UseOffscreenVideo();
  Window window("Upload test", 640, 480, false);
  SdlCompositor gpu(window.sdlRenderer());
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 640, 480, 0xE8D8B0));
  for (int i = 0; i < 12; ++i) {
    stage.addChild(testing::FilledCircle(60 + i * 45, 300, 18 + i, 0x3399CC, 0.8));
  }
  auto score = std::make_shared<TextLabel>("0", TextLabel::Style{}, 200, 40);
  score->setPosition(20, 20);
  stage.addChild(score);
  Renderer renderer;
  gpu.composite(renderer.flatten(stage, 1));
  // The backdrop's copy and frame, then the circles and the label on one page.
  EXPECT_EQ(gpu.lastDrawCalls(), 3);
  const uint64_t uploadsAtFirst = gpu.uploadCount();
  for (int frame = 1; frame < 120; ++frame) {
    if (frame % 3 == 0) score->setText(std::to_string(frame * 10));
    gpu.composite(renderer.flatten(stage, 1));
  }
  EXPECT_EQ(gpu.uploadCount(), uploadsAtFirst + 39);  // one for each new text
  EXPECT_EQ(gpu.writesToDrawnTextures(), 0u);
  EXPECT_LE(gpu.textureCount(), 2 + 30);  // a text's texture goes with it
  const DrawList& list = renderer.flatten(stage, 1);
  gpu.composite(list);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gpu.readPixels(0, 0, list.width, list.height, pixels));
  CairoCompositor cairo;
  cairo.composite(list);
  const Difference d = Compare(cairo, pixels, list.width, list.height);
  EXPECT_LT(d.meanAbs, 1.0);
  EXPECT_LT(d.farShare, 0.004);
}

TEST(CompositorTest, WhatIsDrawnPixelForPixelIsSampledNearestWithTheSamePixels) {
  testing::UseOffscreenVideo();
  // At scale 2 unscaled content is rasterised at 2 and drawn 1:1, at whole-pixel places; the
  // turned and the half-pixel ones are filtered.
  Window window("Nearest test", 1280, 960, false);
  SdlCompositor gpu(window.sdlRenderer());
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 640, 480, 0xE8D8B0));
  auto aligned = testing::FilledCircle(200, 200, 50, 0x3399CC, 0.7);
  stage.addChild(aligned);
  auto label = std::make_shared<TextLabel>("Vandrelle", TextLabel::Style{}, 300, 40);
  label->setPosition(300, 60);
  stage.addChild(label);
  auto turned = testing::FilledRect(0, 0, 40, 20, 0xAA3322);
  turned->setPosition(400, 300);
  turned->setRotation(30);
  stage.addChild(turned);
  auto halfway = testing::FilledRect(0, 0, 40, 20, 0x22AA33);
  halfway->setPosition(100.25, 400);
  stage.addChild(halfway);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 2);
  gpu.composite(list);
  // The backdrop is copied in four parts around the cells the opaque half-pixel rectangle hides
  // (its soft frame lies off the device); then the circle and the label.
  EXPECT_EQ(gpu.lastNearestQuadCount(), 6);
  EXPECT_EQ(gpu.lastQuadCount(), 8);
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gpu.readPixels(0, 0, list.width, list.height, pixels));
  CairoCompositor cairo;
  cairo.composite(list);
  // Where only pixel-for-pixel entries lie, the pictures agree to the bit.
  int differing = 0;
  for (int y = 0; y < 280; ++y) {
    for (int x = 0; x < 1280; ++x) {
      differing += cairo.pixel(x, y) != pixels[static_cast<std::size_t>(y) * 1280 + x];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(CompositorTest, WhatOpaquePicturesHideIsNotDrawnAndThePictureStaysTheSame) {
  testing::UseOffscreenVideo();
  Window window("Occlusion test", 640, 480, false);
  SdlCompositor gpu(window.sdlRenderer());
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 640, 480, 0xE8D8B0));
  stage.addChild(testing::FilledCircle(200, 200, 90, 0x3399CC, 0.7));
  stage.addChild(testing::FilledRect(300, 100, 200, 200, 0x22AA33));
  // Two opaque panels with a gap between them, over the circle and the square; then a
  // translucent one and a turned one, which hide nothing.
  stage.addChild(testing::FilledRect(100, 150, 150, 260, 0x2B1D14));
  stage.addChild(testing::FilledRect(290, 150, 250, 260, 0x7A4E2D));
  auto glass = testing::FilledRect(0, 0, 200, 100, 0xFFFFFF);
  glass->setAlpha(0.5);
  stage.addChild(glass);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  gpu.composite(list);
  const int64_t hidden = gpu.lastHiddenPixelCount();
  // Most of the backdrop, the square and the circle's parts under the panels are not drawn, but
  // nothing under the gap or the glass is left out.
  EXPECT_GT(hidden, 100 * 200);
  EXPECT_LT(hidden, 3 * (140 * 250 + 240 * 250));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gpu.readPixels(0, 0, list.width, list.height, pixels));
  CairoCompositor cairo;
  cairo.composite(list);
  // Drawn pixel for pixel, the pictures agree but for the rounding of translucent edges.
  int differing = 0;
  for (int y = 0; y < list.height; ++y) {
    for (int x = 0; x < list.width; ++x) {
      const uint32_t a = cairo.pixel(x, y);
      const uint32_t b = pixels[static_cast<std::size_t>(y) * list.width + x];
      differing += std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)),
                             std::abs(Blue(a) - Blue(b))}) > 1;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(CompositorTest, AtlasPagesDoNotFillWithTheSpaceOfBitmapsGone) {
  testing::UseOffscreenVideo();
  Window window("Atlas test", 640, 480, false);
  SdlCompositor gpu(window.sdlRenderer());
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 20, 20, 0xFF0000));  // stays for the whole run
  auto changing = std::make_shared<Shape>();
  stage.addChild(changing);
  Renderer renderer;
  // A picture of 400 x 400 that changes every frame: 25 fit on a page, 300 are drawn.
  for (int frame = 0; frame < 300; ++frame) {
    changing->graphics().clear();
    changing->graphics().beginFill(0x00FF00 + static_cast<uint32_t>(frame));
    changing->graphics().drawRect(0, 0, 400, 400);
    changing->graphics().endFill();
    gpu.composite(renderer.flatten(stage, 1));
  }
  // The page that keeps the lasting bitmap is packed afresh rather than others opened beside it.
  EXPECT_LE(gpu.textureCount(), 2);
  EXPECT_LE(gpu.residentCount(), 60u);
}

TEST(CompositorTest, ScreenshotIsAPngOfTheScaledStage) {
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 320, 240, 0xFFFFFF));
  const auto file = std::filesystem::temp_directory_path() / "vandrelle-render-shot.png";
  std::filesystem::remove(file);
  ASSERT_TRUE(WriteStagePng(stage, 0.5, file));
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  // IHDR: width and height, big-endian.
  EXPECT_EQ((header[18] << 8) | header[19], 320);
  EXPECT_EQ((header[22] << 8) | header[23], 240);
  std::filesystem::remove(file);
  EXPECT_FALSE(WriteStagePng(stage, 1, "/nonexistent-folder/x.png"));
}

// The warm-up draws out of sight and leaves nothing behind: a compositor warmed up draws the same
// pixels as a cold one, and the warm-up's own bitmaps go as the others do.
// The first atlas page holds twice the window's area, in a power of two the driver allows.
TEST(CompositorTest, TheFirstAtlasPageIsSizedToTheWindow) {
  struct Case {
    int w, h, largest, side;
  };
  for (const Case& c :
       {Case{640, 480, 2048, 1024}, Case{1280, 960, 2048, 2048}, Case{1920, 1440, 2048, 2048},
        Case{160, 120, 2048, 512}, Case{0, 0, 2048, 512}, Case{-5, 480, 2048, 512},
        Case{640, 480, 1024, 1024}, Case{640, 480, 256, 256}, Case{1 << 30, 1 << 30, 2048, 2048}}) {
    EXPECT_EQ(SdlCompositor::FirstPageSide(c.w, c.h, c.largest), c.side)
        << c.w << " x " << c.h << " up to " << c.largest;
  }
}

TEST(CompositorTest, AWarmedUpCompositorDrawsTheSamePicturesAndKeepsNothingOfTheWarmUp) {
  testing::UseOffscreenVideo();
  DebugLog log;
  auto parts = SvgDocument::Load(kParts, log);
  ASSERT_NE(parts, nullptr);
  Stage stage;
  BuildScene(stage, *parts);
  std::vector<uint32_t> cold;
  std::vector<uint32_t> warm;
  for (bool warmUp : {false, true}) {
    Window window("Warm-up test", 640, 480, false);
    SdlCompositor gpu(window.sdlRenderer());
    if (warmUp) {
      gpu.warmUp();
      EXPECT_GE(gpu.textureCount(), 1) << "the first atlas page is open";
    }
    Renderer renderer;
    gpu.composite(renderer.flatten(stage, 1));
    ASSERT_TRUE(gpu.readPixels(0, 0, 640, 480, warmUp ? warm : cold));
    if (warmUp) {
      stage.removeChildren();
      renderer.cache().clear();
      for (int frame = 0; frame < 40; ++frame) gpu.composite(renderer.flatten(stage, 1));
      EXPECT_EQ(gpu.residentCount(), 0u);
      EXPECT_EQ(gpu.textureCount(), 0) << "every texture goes with its bitmaps";
    }
  }
  EXPECT_EQ(warm, cold);
}

}  // namespace
}  // namespace rt
