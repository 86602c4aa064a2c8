/*
 * Makes a temporary folder and deletes it again without throwing on filesystem errors.
 */
#include "runtime/platform/ScratchFolder.h"

#include <cstdlib>
#include <system_error>

namespace rt {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name into pattern, which path_ takes only on success.
  if (!ec && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace rt
