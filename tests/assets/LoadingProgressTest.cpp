#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/platform/DebugLog.h"

namespace rt {
namespace {

TEST(AssetLoading, ProgressRisesStepByStepToTheTotal) {
  ClassRegistry registry;
  DebugLog log;
  AssetLibrary library(std::string(VANDRELLE_FIXTURES_DIR) + "/assets/good", registry, log);
  library.beginLoading();
  const uint64_t total = library.bytesTotal();
  // The manifests and the art file count by their size, the sounds by their rendered length.
  namespace fs = std::filesystem;
  const fs::path dir = library.directory();
  uint64_t files = 0;
  for (const char* f :
       {"clips/bugs.json", "screens/screens.json", "sounds/sounds.json", "art/bugs/parts.svg"}) {
    files += fs::file_size(dir / f);
  }
  const uint64_t soundBytes = (882 + 22050) * 4;
  EXPECT_EQ(total, files + soundBytes + 1);  // and one unit for linking the entries
  EXPECT_EQ(library.bytesLoaded(), 0u);
  EXPECT_FALSE(library.loaded());

  uint64_t last = 0;
  int steps = 0;
  while (!library.loadSome(0)) {
    ++steps;
    EXPECT_GE(library.bytesLoaded(), last);
    EXPECT_LT(library.bytesLoaded(), total);
    last = library.bytesLoaded();
    ASSERT_LT(steps, 1000);
  }
  EXPECT_GE(steps, 5);  // art, two manifests, linking, a sound file, two sounds
  EXPECT_EQ(library.bytesLoaded(), total);
  EXPECT_TRUE(library.loaded());
  EXPECT_TRUE(library.hasClass("Fixture_Screen"));
  EXPECT_TRUE(library.hasSound("Fixture_Hum"));
  // Loading again does nothing more.
  EXPECT_TRUE(library.loadSome(5));
  EXPECT_EQ(library.bytesLoaded(), total);
}

TEST(AssetLoading, EntriesAppearOnlyOnceLinked) {
  ClassRegistry registry;
  DebugLog log;
  AssetLibrary library(std::string(VANDRELLE_FIXTURES_DIR) + "/assets/good", registry, log);
  library.beginLoading();
  library.loadSome(0);  // the art file
  EXPECT_FALSE(library.hasClass("Fixture_Bug"));
  library.loadAll();
  EXPECT_TRUE(library.hasClass("Fixture_Bug"));
}

TEST(AssetLoading, ALibraryDroppedWhileItsSoundsRenderStopsCleanly) {
  ClassRegistry registry;
  DebugLog log;
  auto library =
      std::make_unique<AssetLibrary>(std::string(VANDRELLE_TEST_ASSETS_DIR), registry, log);
  // Step until the first sounds have come back from their threads; the others are still under
  // way (or queued) when the library goes, and no render may outlive the recipes it reads, which
  // the sanitizer build checks.
  int steps = 0;
  while (!library->hasSound("BugBounceSound") && !library->loaded() && steps < 100000) {
    library->loadSome(0);
    ++steps;
  }
  ASSERT_TRUE(library->hasSound("BugBounceSound"));
  library.reset();
}

}  // namespace
}  // namespace rt
