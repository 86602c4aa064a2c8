#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/platform/FileDescriptor.h"

namespace rt {

// One game per data folder: an exclusive lock on the folder's "vandrelle.lock", held for as long
// as the object lives (the system lets go of it when the process ends, however it ends). The
// file holds the process number of the holder, so that a second copy can say who has it.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "vandrelle.lock";

  // Takes the lock, making the folder and the file when they are missing. Nothing, with the
  // reason for the player in `refusal`, when another process holds it or the file cannot be used;
  // the folder is then left exactly as it was.
  [[nodiscard]] static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder,
                                                             std::string& refusal);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  DataFolderLock(std::filesystem::path path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)) {}
  std::filesystem::path path_;
  FileDescriptor file_;
};

}  // namespace rt
