#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Where the program's assets are. In order: the folder the command line names (and only that one
// when it names one); the installed data folder, at a fixed path relative to the program's own
// folder (`../share/vandrelle` in a standard install); in a build folder, the source tree's assets,
// named by a marker file that the build writes beside the program. A folder counts only when it
// is complete, so a half-copied install is reported rather than played with missing art.
class AssetsLocation {
 public:
  // The marker file's name; it holds the assets folder's absolute path on its first line.
  static constexpr const char* kBuildMarker = "vandrelle-assets-dir";

  // Looks from the running program's own folder, with the installed layout it was built for.
  [[nodiscard]] static AssetsLocation Find(const std::string& asked);
  // Looks from `programDir`, where the installed assets are `installedRelative` from it.
  [[nodiscard]] static AssetsLocation Find(const std::string& asked,
                                           const std::filesystem::path& programDir,
                                           const std::filesystem::path& installedRelative);
  // Whether a folder holds what every run reads: settings.json, art, clips, screens, sounds.
  [[nodiscard]] static bool IsComplete(const std::filesystem::path& dir);

  [[nodiscard]] bool found() const { return !folder_.empty(); }
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  // The folders looked at, in order, up to and including the one found.
  [[nodiscard]] const std::vector<std::filesystem::path>& tried() const { return tried_; }
  // One line for the player when nothing was found: what is missing and where it was looked for.
  [[nodiscard]] std::string failure() const;

 private:
  bool consider(const std::filesystem::path& dir);
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> tried_;
};

}  // namespace app
