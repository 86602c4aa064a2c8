#pragma once

#include <cstdint>
#include <string>

namespace services {

// One saved score of a board.
struct LeaderboardEntry {
  int64_t id = 0;  // row id, unique within the database file
  std::string name;
  uint32_t score = 0;
  int64_t time = 0;  // seconds since 1970 (UTC) when it was saved
};

}  // namespace services
