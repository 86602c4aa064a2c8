/*
 * Loads SVG drawings with IconArt, renders them into square bitmaps and reads pixels back to check
 * fit, size limits, refusal of bad files and PNG output. Each test works in a temporary folder of
 * its own, made before it and removed after it, while the game's icon comes from the test assets.
 * A failed load returns a false result and puts its reason in the caller's string, which the tests
 * print.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runtime/render/Bitmap.h"
#include "runtime/render/IconArt.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

uint32_t Alpha(uint32_t pixel) {
  return pixel >> 24;
}

struct IconArtTest : ::testing::Test {
  // The random suffix keeps test processes running side by side out of each other's folders.
  fs::path dir =
      fs::temp_directory_path() / ("vandrelle-icon-" + std::to_string(std::random_device{}()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed to a loader.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

TEST_F(IconArtTest, TheGameIconFillsEverySquareItIsRenderedAt) {
  std::string error;
  const auto art = IconArt::Load(fs::path(VANDRELLE_TEST_ASSETS_DIR) / "icon/vandrelle.svg", error);
  ASSERT_TRUE(art) << error;
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const auto icon = art->render(size);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), size);
    EXPECT_EQ(icon->height(), size);
    // A rounded frame: its corners stay clear, its middle is covered.
    EXPECT_EQ(Alpha(icon->pixel(0, 0)), 0u) << size;
    EXPECT_EQ(Alpha(icon->pixel(size - 1, size - 1)), 0u) << size;
    EXPECT_EQ(Alpha(icon->pixel(size / 2, size / 2)), 255u) << size;
  }
}

TEST_F(IconArtTest, AWideDrawingIsFittedAndCentred) {
  // A red band twice as wide as high fills the middle half of the square, edge to edge.
  const auto file = write(
      "wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" )"
                  R"(viewBox="0 0 200 100"><rect width="200" height="100" fill="#ff0000"/></svg>)");
  std::string error;
  const auto art = IconArt::Load(file, error);
  ASSERT_TRUE(art) << error;
  // Fitting 200 x 100 into 64 scales by 0.32, giving a band 64 x 32 on rows 16 to 47. Row 32 lies
  // inside it; rows 4 and 59 lie in the clear margins.
  const auto icon = art->render(64);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixel(32, 32), 0xFFFF0000u);
  EXPECT_EQ(icon->pixel(0, 32), 0xFFFF0000u);
  EXPECT_EQ(icon->pixel(63, 32), 0xFFFF0000u);
  EXPECT_EQ(Alpha(icon->pixel(32, 4)), 0u);
  EXPECT_EQ(Alpha(icon->pixel(32, 59)), 0u);
}

TEST_F(IconArtTest, SizesAreClampedToTheSupportedRange) {
  const auto file =
      write("dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                       R"(<circle cx="4" cy="4" r="4"/></svg>)");
  std::string error;
  const auto art = IconArt::Load(file, error);
  ASSERT_TRUE(art) << error;
  // Sizes out of range are pulled to the nearest end, not refused: 0 gives a single pixel.
  EXPECT_EQ(art->render(0)->width(), 1);
  EXPECT_EQ(art->render(IconArt::kMaxSize + 1)->width(), IconArt::kMaxSize);
}

TEST_F(IconArtTest, AMissingOrBrokenFileIsRefusedWithItsName) {
  for (const fs::path& file : {dir / "none.svg", write("broken.svg", "<svg><g></svg")}) {
    std::string error;
    EXPECT_FALSE(IconArt::Load(file, error)) << file;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
}

TEST_F(IconArtTest, WritesAPngOfTheRenderedSize) {
  std::string error;
  const auto art = IconArt::Load(fs::path(VANDRELLE_TEST_ASSETS_DIR) / "icon/vandrelle.svg", error);
  ASSERT_TRUE(art) << error;
  const auto icon = art->render(24);
  ASSERT_TRUE(IconArt::WritePng(*icon, dir / "icon.png"));
  std::ifstream in(dir / "icon.png", std::ios::binary);
  // A PNG opens with an 8 byte signature, 'P' at index 1, then the chunk's length and type, then
  // width at 16 to 19 and height at 20 to 23. As 24 fits in one byte, only the last of each is
  // checked. Zeroed first, so a short read fails.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[19], 24);  // width, big-endian
  EXPECT_EQ(header[23], 24);  // height
  EXPECT_FALSE(IconArt::WritePng(*icon, dir / "no-such-folder" / "icon.png"));
}

}  // namespace
}  // namespace rt
