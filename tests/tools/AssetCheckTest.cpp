#include <gtest/gtest.h>

#include <algorithm>

#include "app/AssetCheck.h"

namespace app {
namespace {

// Sound classes the game registers whose recipes are not written yet. Each registration without
// its asset is silent by design; this list may only shrink, and goes once every sound exists.
const std::vector<std::string> kSoundsStillToMake = {};

// Clip and screen classes the code names whose assets come with the table of a day.
const std::vector<std::string> kClassesStillToMake = {};

TEST(AssetCheck, TheShippedAssetsHaveEverythingTheCodeMakes) {
  const AssetCheckReport report = CheckAssets(VANDRELLE_TEST_ASSETS_DIR,
                                              ClipClassesUsedByCode(VANDRELLE_GAME_SOURCE_DIR),
                                              SoundClassesUsedByCode());
  for (const auto& p : report.problems) ADD_FAILURE() << p.file << " [" << p.entry << "]: " << p.message;
  EXPECT_EQ(report.missingClasses, kClassesStillToMake)
      << "the code makes these by name but the assets have none";
  EXPECT_TRUE(report.unknownCodeClasses.empty())
      << ::testing::PrintToString(report.unknownCodeClasses);
  for (const auto& name : report.missingSounds) {
    EXPECT_NE(std::find(kSoundsStillToMake.begin(), kSoundsStillToMake.end(), name),
              kSoundsStillToMake.end())
        << "the game plays " << name << " but the assets have no such sound";
  }
  for (const auto& name : kSoundsStillToMake) {
    EXPECT_NE(std::find(report.missingSounds.begin(), report.missingSounds.end(), name),
              report.missingSounds.end())
        << name << " exists now: take it off the list of sounds still to make";
  }
}

TEST(AssetCheck, FindsTheNamesTheGameUses) {
  const auto names = ClipClassesUsedByCode(VANDRELLE_GAME_SOURCE_DIR);
  for (const char* expected : {"Main_Menu_Screen", "Intro1_1", "Intro_Unlock_4", "Preloader_Screen",
                               "Bug_Ladybug_Moving", "Level_Backdrop"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
}

TEST(AssetCheck, ReportsWhatAFolderLacks) {
  const AssetCheckReport report = CheckAssets(VANDRELLE_FIXTURES_DIR "/assets/broken",
                                              {"Nowhere_To_Be_Found"}, {"SilentSound"});
  EXPECT_FALSE(report.clean());
  EXPECT_FALSE(report.problems.empty());
  EXPECT_EQ(report.missingClasses, (std::vector<std::string>{"Nowhere_To_Be_Found"}));
  EXPECT_EQ(report.missingSounds, (std::vector<std::string>{"SilentSound"}));
}

}  // namespace
}  // namespace app
