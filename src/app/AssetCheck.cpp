#include "app/AssetCheck.h"

#include <algorithm>
#include <set>

#include "app/DemoStage.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Utils/GameSounds.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/platform/DebugLog.h"

namespace app {

std::vector<std::string> ClipClassesUsedByCode() { return DemoStage::AssetClassesUsed(); }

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
  game::RegisterAnimationClasses(registry);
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
