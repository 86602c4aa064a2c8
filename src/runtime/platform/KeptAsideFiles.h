#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace rt {

// Files of the data folder that could not be used, kept beside it under a name that says so and
// when: "playerData.json.unreadable-2026-12-25-230501" (local time), with "-2", "-3", ... when
// that name is taken. A name once given is never written again, so nothing kept is lost to a
// later save. The object remembers what was kept since it was last asked, so that the player can
// be told once where to find it.
class KeptAsideFiles {
 public:
  // Moves `file` (whatever it is: a damaged file, a link, a FIFO, a folder) to a kept name.
  std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);
  // Keeps a copy of the regular file `file` under a kept name; the file stays where it is.
  std::optional<std::filesystem::path> copyAside(const std::filesystem::path& file);
  // What was kept since the last call, oldest first; each is given once.
  [[nodiscard]] std::vector<std::filesystem::path> takeNew();

  // The kept name for `file` at `attempt` (1, 2, ...), for the current local time.
  [[nodiscard]] static std::filesystem::path KeptName(const std::filesystem::path& file,
                                                      int attempt);
  // The word every kept name carries.
  static constexpr const char* kMarker = ".unreadable-";

 private:
  std::optional<std::filesystem::path> remember(std::optional<std::filesystem::path> kept);
  std::vector<std::filesystem::path> new_;
};

}  // namespace rt
