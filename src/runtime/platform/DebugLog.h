#pragma once

#include <string>
#include <vector>

namespace rt {

// The debug log: off unless --debug-log. Lines go to standard error when enabled; the most
// recent lines are always kept in memory so tests can read what would have been written.
class DebugLog {
 public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  [[nodiscard]] bool enabled() const { return enabled_; }
  void write(const std::string& line);
  [[nodiscard]] const std::vector<std::string>& recentLines() const { return recent_; }
  void clearRecent() { recent_.clear(); }

 private:
  static constexpr std::size_t kKeptLines = 256;
  bool enabled_ = false;
  std::vector<std::string> recent_;
};

}  // namespace rt
