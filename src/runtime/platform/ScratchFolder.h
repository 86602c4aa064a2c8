#pragma once

#include <filesystem>
#include <string>

namespace rt {

// A new, empty folder of its own under the temporary folder (mkdtemp), removed with everything in
// it when this goes. Its path is empty when none could be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace rt
