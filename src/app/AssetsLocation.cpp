/*
 * Finds the assets folder by trying candidates in a fixed order and keeping the first complete
 * one. The first Find works out the program's own folder and hands over to the second, which
 * passes each candidate to consider(). That records every folder tried, so failure() can name them
 * afterwards.
 */
#include "app/AssetsLocation.h"

#include <fstream>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolders[] = {"art", "clips", "screens", "sounds"};
constexpr const char* kSettings = "settings.json";

// The path on the marker's first line, or nothing when there is no readable marker.
fs::path MarkedFolder(const fs::path& marker) {
  std::ifstream in(marker);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

AssetsLocation AssetsLocation::Find(const std::string& asked) {
  std::error_code ec;
  // Linux gives the running program's path through this link; if it cannot be read, the empty path
  // leaves only an asked folder to try.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return Find(asked, ec ? fs::path() : program.parent_path(), VANDRELLE_ASSETS_FROM_PROGRAM);
}

AssetsLocation AssetsLocation::Find(const std::string& asked, const fs::path& programDir,
                                    const fs::path& installedRelative) {
  AssetsLocation where;
  if (!asked.empty()) {
    where.consider(asked);
    return where;
  }
  if (programDir.empty()) return where;
  // The join is purely textual: /usr/bin with ../share/vandrelle becomes /usr/share/vandrelle.
  if (where.consider((programDir / installedRelative).lexically_normal())) return where;
  if (const fs::path marked = MarkedFolder(programDir / kBuildMarker); !marked.empty()) {
    where.consider(marked);
  }
  return where;
}

bool AssetsLocation::IsComplete(const fs::path& dir) {
  std::error_code ec;
  // With an error code, a missing or unreadable path gives false instead of an exception.
  if (!fs::is_regular_file(dir / kSettings, ec)) return false;
  for (const char* folder : kFolders) {
    if (!fs::is_directory(dir / folder, ec)) return false;
  }
  return true;
}

bool AssetsLocation::consider(const fs::path& dir) {
  tried_.push_back(dir);
  if (!IsComplete(dir)) return false;
  // Set only for a complete folder, which found() relies on.
  folder_ = dir;
  return true;
}

std::string AssetsLocation::failure() const {
  std::string text = "no complete assets folder (settings.json, art, clips, screens, sounds) in ";
  if (tried_.empty()) text += "any folder: the program cannot tell where it lies";
  for (std::size_t i = 0; i < tried_.size(); ++i) {
    text += (i == 0 ? "" : ", ") + tried_[i].string();
  }
  return text + "; name one with --assets DIR";
}

}  // namespace app
