/*
 * Gathers the class names that the code asks for, then loads an assets folder and lists what it
 * lacks. The two gathering functions give sorted names without duplicates, in the form CheckAssets
 * takes. The check runs both ways: the code's names against the assets, and the classes the
 * manifests name against the registry.
 */
#include "app/AssetCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/DemoStage.h"
#include "game/GameClasses.h"
#include "game/Utils/GameSounds.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/platform/DebugLog.h"

namespace app {

std::vector<std::string> ClipClassesUsedByCode(const std::filesystem::path& gameSourceDir) {
  // The quotes belong to the match, so the name must be the whole literal, and it needs at least
  // one underscore: "Level_Backdrop" matches, "demo" does not.
  static const std::regex kAssetName("\"([A-Z][A-Za-z0-9]*(?:_[A-Za-z0-9]+)+)\"");
  std::set<std::string> names;
  std::error_code ec;
  // An error ends the walk without throwing; a folder that cannot be opened adds no names.
  for (std::filesystem::recursive_directory_iterator it(gameSourceDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto extension = it->path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator m(source.begin(), source.end(), kAssetName), none; m != none; ++m) {
      names.insert((*m)[1].str());
    }
  }
  for (const std::string& name : DemoStage::AssetClassesUsed()) names.insert(name);
  return {names.begin(), names.end()};
}

std::vector<std::string> SoundClassesUsedByCode() {
  std::set<std::string> names;
  for (const game::SoundRegistration& r : game::GameSoundRegistrations()) names.insert(r.assetClass);
  return {names.begin(), names.end()};
}

AssetCheckReport CheckAssets(const std::filesystem::path& assetsDir,
                             const std::vector<std::string>& clipClasses,
                             const std::vector<std::string>& soundClasses) {
  rt::DebugLog log;
  rt::ClassRegistry registry;
  // The registry is filled before loading, so that the game's classes are known by the time
  // unregisteredClasses() is asked.
  game::RegisterGameClasses(registry);
  rt::AssetLibrary library(assetsDir, registry, log);
  library.loadAll();
  AssetCheckReport report;
  report.problems = library.problems();
  report.missingClasses = library.missingClasses(clipClasses);
  for (const std::string& name : soundClasses) {
    if (!library.hasSound(name)) report.missingSounds.push_back(name);
  }
  report.unknownCodeClasses = library.unregisteredClasses();
  return report;
}

}  // namespace app
