/*
 * Checks how AssetsLocation::Find chooses the assets folder: one asked for by name stands alone,
 * otherwise the installed folder is tried before the one the marker names. Each test lays out real
 * folders under its own temporary root, then calls find() and reads the outcome from found(),
 * folder(), tried() and failure(). Folders and marker have to be on disk before find() is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/AssetsLocation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A pretend install: prefix/games holds the program, prefix/share/vandrelle the assets, and a
// source tree elsewhere holds the assets a build folder's marker names.
struct AssetsLocationTest : ::testing::Test {
  // The other paths are built from root as members are initialised, in order of declaration, so
  // root has to stay first.
  fs::path root =
      fs::temp_directory_path() / ("vandrelle-where-" + std::to_string(std::random_device{}()));
  fs::path programDir = root / "prefix" / "games";
  fs::path installed = root / "prefix" / "share" / "vandrelle";
  fs::path source = root / "source" / "assets";
  // Taken from programDir: prefix/games/../share/vandrelle is prefix/share/vandrelle once
  // normalised, the same folder as installed.
  const fs::path relative = "../share/vandrelle";

  void SetUp() override { fs::create_directories(programDir); }
  void TearDown() override { fs::remove_all(root); }

  static void MakeAssets(const fs::path& dir) {
    for (const char* folder : {"art", "clips", "screens", "sounds"})
      fs::create_directories(dir / folder);
    // The folder has to exist by now, since an ofstream creates no directories. The temporary
    // stream closes at the semicolon, so the file is complete before any search.
    std::ofstream(dir / "settings.json") << "{}";
  }
  void writeMarker(const std::string& text) {
    std::ofstream(programDir / AssetsLocation::kBuildMarker) << text;
  }
  AssetsLocation find(const std::string& asked = "") {
    return AssetsLocation::Find(asked, programDir, relative);
  }
};

TEST_F(AssetsLocationTest, TheInstalledFolderBesideTheProgramComesFirst) {
  MakeAssets(installed);
  MakeAssets(source);
  // The marker names a complete folder too, so only the order of the search decides.
  writeMarker(source.string() + "\n");
  const AssetsLocation where = find();
  ASSERT_TRUE(where.found()) << where.failure();
  EXPECT_EQ(where.folder(), installed.lexically_normal());
}

TEST_F(AssetsLocationTest, ABuildFolderFindsTheSourceTreeThroughItsMarker) {
  MakeAssets(source);
  // A Windows line end must not become part of the path, or the folder would not be found.
  writeMarker(source.string() + "\r\n");
  const AssetsLocation where = find();
  ASSERT_TRUE(where.found()) << where.failure();
  EXPECT_EQ(where.folder(), source);
  EXPECT_EQ(where.tried().size(), 2u);
}

TEST_F(AssetsLocationTest, TheNamedFolderIsTheOnlyOneTried) {
  MakeAssets(installed);
  const fs::path named = root / "mine";
  MakeAssets(named);
  EXPECT_EQ(find(named.string()).folder(), named);
  // Named but not there: the installed folder is not used behind the player's back.
  const AssetsLocation missing = find((root / "nowhere").string());
  EXPECT_FALSE(missing.found());
  ASSERT_EQ(missing.tried().size(), 1u);
  EXPECT_NE(missing.failure().find((root / "nowhere").string()), std::string::npos);
}

TEST_F(AssetsLocationTest, AnIncompleteFolderDoesNotCount) {
  for (const char* removed : {"settings.json", "art", "clips", "screens", "sounds"}) {
    SCOPED_TRACE(removed);
    // Starting afresh each round leaves exactly one piece missing. remove_all takes settings.json
    // as well as a folder.
    fs::remove_all(installed);
    MakeAssets(installed);
    fs::remove_all(installed / removed);
    EXPECT_FALSE(AssetsLocation::IsComplete(installed));
    EXPECT_FALSE(find().found());
  }
}

TEST_F(AssetsLocationTest, NothingFoundSaysEveryFolderTriedInOneLine) {
  writeMarker((root / "gone").string());
  const AssetsLocation where = find();
  ASSERT_FALSE(where.found());
  const std::string line = where.failure();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(installed.lexically_normal().string()), std::string::npos) << line;
  EXPECT_NE(line.find((root / "gone").string()), std::string::npos) << line;
  EXPECT_NE(line.find("--assets"), std::string::npos) << line;
}

TEST_F(AssetsLocationTest, AnEmptyOrMissingMarkerAddsNothingToTry) {
  EXPECT_EQ(find().tried().size(), 1u);
  writeMarker("");
  EXPECT_EQ(find().tried().size(), 1u);
}

}  // namespace
}  // namespace app
