#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/assets/AssetLibrary.h"

namespace app {

// What the asset checker found in an assets folder, against the class names the code uses.
struct AssetCheckReport {
  std::vector<rt::AssetLibrary::Problem> problems;  // malformed manifests, missing files or ids
  std::vector<std::string> missingClasses;          // clip and screen classes the code makes
  std::vector<std::string> missingSounds;           // sound classes the code plays
  std::vector<std::string> unknownCodeClasses;      // classes the manifests ask the code for
  [[nodiscard]] bool clean() const {
    return problems.empty() && missingClasses.empty() && missingSounds.empty() &&
           unknownCodeClasses.empty();
  }
};

// The clip and screen classes that the code makes by name: every quoted name of the asset
// naming style (Capitalised_Words_With_Underscores, as "Main_Menu_Screen" or "Intro1_1") in the
// game's sources under `gameSourceDir`, and the demonstration stage's.
[[nodiscard]] std::vector<std::string> ClipClassesUsedByCode(
    const std::filesystem::path& gameSourceDir);
// The sound classes that the game's sound registrations name.
[[nodiscard]] std::vector<std::string> SoundClassesUsedByCode();

// Loads the folder with the game's classes registered and checks it.
[[nodiscard]] AssetCheckReport CheckAssets(const std::filesystem::path& assetsDir,
                                           const std::vector<std::string>& clipClasses,
                                           const std::vector<std::string>& soundClasses);

}  // namespace app
