#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace services {

// A log file of one JSON object per line. Each line is written by opening the file for appending,
// writing, flushing and closing, so that a line reaches the disk even if the program dies next,
// and a file removed or moved meanwhile is simply made again. Write failures are ignored: a log
// must never stop the game.
class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path file) : file_(std::move(file)) {}

  // Appends `record` as one line. Text that is not valid UTF-8 is written with replacement
  // characters rather than refused. Returns whether the line was written.
  bool append(const nlohmann::ordered_json& record) const noexcept;

  [[nodiscard]] const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace services
