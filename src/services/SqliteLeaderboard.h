#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/LeaderboardEntry.h"

struct sqlite3;

namespace services {

// The scores of every board, kept in one SQLite file (leaderboard.sqlite3 in the data dir) in WAL
// mode with synchronous=FULL, so that a saved score survives a crash or a power cut. Every query
// is a prepared statement with bound parameters: names come from the player.
//
// No call waits for the file more than a few milliseconds: a score is kept in memory at once and
// written by a thread of the board's own, and the best scores are read with a short busy timeout
// and merged with the ones still waiting to be written. A file SQLite says is not a database or
// is damaged (SQLITE_NOTADB, SQLITE_CORRUPT) is never fatal and never lost: it is renamed to
// NAME.corrupt-N (the first free N from 1, its -wal and -shm files alongside), a debug-log line
// says so, and a new empty file takes its place. Any other failure (the file locked by another
// program, a full disk, a read-only file, a folder that cannot be written) leaves the file as it
// is: the scores wait in memory and the thread tries again every second, and once more when the
// board closes.
class SqliteLeaderboard {
 public:
  static constexpr int kTopCount = 10;
  // The longest any statement waits for a lock held by another program.
  static constexpr int kBusyTimeoutMs = 5;

  explicit SqliteLeaderboard(std::filesystem::path file);
  ~SqliteLeaderboard();
  SqliteLeaderboard(const SqliteLeaderboard&) = delete;
  SqliteLeaderboard& operator=(const SqliteLeaderboard&) = delete;

  // Keeps `score` under CleanPlayerName(name) on `boardId`, at the current wall-clock time, and
  // has it written to the file. Returns the entry's id: the one top() gives it for the rest of the
  // run (negative, unique in the run), whether or not it has reached the file yet.
  std::optional<int64_t> submit(const std::string& boardId, const std::string& name,
                                uint32_t score);
  // The best `count` entries of the board: highest score first, then the earlier one.
  [[nodiscard]] std::vector<LeaderboardEntry> top(const std::string& boardId,
                                                  int count = kTopCount);

  [[nodiscard]] const std::filesystem::path& path() const { return file_; }
  // Whether the file cannot be used at the moment, so that new scores stay in memory.
  [[nodiscard]] bool inMemory() const;
  // Scores submitted in this run that have not reached the file yet.
  [[nodiscard]] std::size_t unsavedCount() const;
  // The journal mode SQLite reports ("wal" normally).
  [[nodiscard]] std::string journalMode();

 private:
  struct Submitted {
    int64_t runId;
    std::string board;
    LeaderboardEntry entry;  // its id is the row id once written, else 0
  };

  // Opens the file for writing; SQLITE_OK or why not. Under dbMutex_.
  int open();
  void close();
  // Opens the file, moving a damaged one aside first; false leaves the file for a later try.
  bool openOrRecover();
  bool moveAside();
  // Writes the scores still waiting, oldest first; stops at the first one that cannot be written.
  void writeUnsaved();
  // Writes one score; SQLITE_DONE and its row id, or why not.
  int insert(const std::string& board, const LeaderboardEntry& entry, int64_t& rowId);
  void run();

  std::filesystem::path file_;

  mutable std::mutex dbMutex_;  // the writing connection
  sqlite3* db_ = nullptr;

  mutable std::mutex mutex_;  // everything below
  std::condition_variable wake_;
  std::vector<Submitted> submitted_;
  int64_t nextRunId_ = -1;
  bool stopping_ = false;
  bool damageSeen_ = false;  // a read found the file damaged: the thread checks it
  std::thread writer_;       // last: it starts once everything above exists
};

}  // namespace services
