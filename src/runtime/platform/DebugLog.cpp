/*
 * Keeps the last 256 lines, enabled or not, dropping the oldest before it adds one.
 */
#include "runtime/platform/DebugLog.h"

#include <cstdio>

namespace rt {

void DebugLog::write(const std::string& line) {
  if (recent_.size() >= kKeptLines) recent_.erase(recent_.begin());
  recent_.push_back(line);
  if (enabled_) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace rt
