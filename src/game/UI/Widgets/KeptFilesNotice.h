#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObjectContainer.h"

namespace game {

// A paper note on the main menu that tells the player where saved files that could not be used
// were kept (beside the store, under a name that says so). The files kept since the last note are
// told once: the note takes them from the data folder's stores when it is made.
class KeptFilesNotice : public rt::DisplayObjectContainer {
 public:
  static constexpr const char* NAME = "keptfilesnotice";
  static constexpr double X = 176;
  static constexpr double Y = 343;
  static constexpr double WIDTH = 452;
  static constexpr double HEIGHT = 34;

  // A note for what the current runtime's stores kept since the last call, or nullptr when
  // nothing was kept.
  [[nodiscard]] static std::shared_ptr<KeptFilesNotice> ForNewlyKeptFiles();

  explicit KeptFilesNotice(const std::vector<std::filesystem::path>& kept);

  // What the note says.
  [[nodiscard]] static std::string Message(const std::vector<std::filesystem::path>& kept);
};

}  // namespace game
