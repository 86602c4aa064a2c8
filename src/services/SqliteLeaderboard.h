#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/LeaderboardEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace services {

// The scores of every board, kept in one SQLite file (leaderboard.sqlite3 in the data dir) in WAL
// mode with synchronous=FULL, so that a saved score survives a crash or a power cut. Every query
// is a prepared statement with bound parameters: names come from the player.
//
// A file that is not a database, or a damaged one, is never fatal and never lost: it is renamed
// to NAME.corrupt-N (the first free N from 1, its -wal and -shm files alongside), a debug-log line
// says so, and a new empty file takes its place. When no file can be used at all (a folder that
// cannot be written), the scores live in memory for the run.
class SqliteLeaderboard {
 public:
  static constexpr int kTopCount = 10;

  explicit SqliteLeaderboard(std::filesystem::path file);
  ~SqliteLeaderboard();
  SqliteLeaderboard(const SqliteLeaderboard&) = delete;
  SqliteLeaderboard& operator=(const SqliteLeaderboard&) = delete;

  // Saves `score` under CleanPlayerName(name) on `boardId`, at the current wall-clock time.
  // Returns the new entry's row id, or nothing when it could not be saved.
  std::optional<int64_t> submit(const std::string& boardId, const std::string& name,
                                uint32_t score);
  // The best `count` entries of the board: highest score first, then the earlier one.
  [[nodiscard]] std::vector<LeaderboardEntry> top(const std::string& boardId,
                                                  int count = kTopCount);

  [[nodiscard]] const std::filesystem::path& path() const { return file_; }
  // Whether the scores are in memory only (no usable file).
  [[nodiscard]] bool inMemory() const { return inMemory_; }
  // The journal mode SQLite reports ("wal" normally).
  [[nodiscard]] std::string journalMode();

 private:
  bool open(const std::string& target);
  void close();
  // Moves a bad file aside and starts again; falls back to memory when that fails too.
  void recover(const std::string& why);
  bool moveAside();
  void openOrRecover();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  bool inMemory_ = false;
};

}  // namespace services
