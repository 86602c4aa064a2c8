// The asset checker: loads an assets folder as the game does and lists every problem, every class
// the code makes that the folder lacks, and every sound the game registers that has no recipe.
// Exit code 0 when the folder is clean, 1 otherwise.
#include <iostream>

#include "app/AssetCheck.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : VANDRELLE_ASSETS_DIR;
  const app::AssetCheckReport report = app::CheckAssets(
      dir, app::ClipClassesUsedByCode(VANDRELLE_GAME_SOURCE_DIR), app::SoundClassesUsedByCode());
  for (const auto& p : report.problems) {
    std::cout << p.file << " [" << p.entry << "]: " << p.message << '\n';
  }
  for (const auto& name : report.missingClasses) std::cout << "missing class: " << name << '\n';
  for (const auto& name : report.missingSounds) std::cout << "missing sound: " << name << '\n';
  for (const auto& name : report.unknownCodeClasses) {
    std::cout << "the manifests ask the code for an unknown class: " << name << '\n';
  }
  std::cout << (report.clean() ? "assets: clean\n" : "assets: problems found\n");
  return report.clean() ? 0 : 1;
}
