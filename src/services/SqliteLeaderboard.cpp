#include "services/SqliteLeaderboard.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>

#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/RegularFile.h"
#include "services/PlayerName.h"

namespace services {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " board TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " time INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (board, score DESC, time, id);";
constexpr const char* kInsert =
    "INSERT INTO scores (board, name, score, time) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kSelect =
    "SELECT id, name, score, time FROM scores WHERE board = ?1"
    " ORDER BY score DESC, time ASC, id ASC LIMIT ?2";

void Log(const std::string& line) {
  if (rt::Runtime::installed()) rt::Runtime::current().log().write(line);
}

// Runs a statement of fixed text (no outside input) and gives the first column of its last row;
// SQLITE_OK or the failure's code.
int RunFixed(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = sql;
  while (rest != nullptr && *rest != '\0') {
    const int prepared = sqlite3_prepare_v2(db, rest, -1, &statement, &rest);
    if (prepared != SQLITE_OK) return prepared;
    if (statement == nullptr) break;  // only spaces were left
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (firstColumn != nullptr) {
        const auto* text = sqlite3_column_text(statement, 0);
        *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
  }
  return SQLITE_OK;
}

// Only these mean the file itself is bad; a lock, a full disk or a read-only file are passing
// troubles of a good file.
bool IsDamage(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int64_t NowSeconds() {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  using std::chrono::system_clock;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path out = file;
  out += suffix;
  return out;
}

// Scores of this run kept after they reached the file (so that they keep their run ids), and
// scores kept while the file cannot be written: both bounded.
constexpr std::size_t kMaxSavedKept = 64;
constexpr std::size_t kMaxUnsaved = 1000;
constexpr std::chrono::seconds kRetryEvery{1};

// Ranks as the file's query does: highest score, then the earlier, then the one saved first.
struct Ranked {
  LeaderboardEntry entry;
  int64_t order;
};

}  // namespace

SqliteLeaderboard::SqliteLeaderboard(std::filesystem::path file) : file_(std::move(file)) {
  {
    std::lock_guard<std::mutex> lock(dbMutex_);
    openOrRecover();
  }
  writer_ = std::thread([this] { run(); });
}

SqliteLeaderboard::~SqliteLeaderboard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  std::lock_guard<std::mutex> lock(dbMutex_);
  close();
}

bool SqliteLeaderboard::openOrRecover() {
  std::error_code ignored;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  const int rc = open();
  if (rc == SQLITE_OK) return true;
  if (IsDamage(rc) && std::filesystem::exists(file_, ignored)) {
    if (moveAside() && open() == SQLITE_OK) return true;
  }
  Log(std::string("leaderboard: cannot use ") + file_.string() + " for now (" + sqlite3_errstr(rc) +
      "); scores are kept in memory and written when it can be");
  return false;
}

int SqliteLeaderboard::open() {
  close();
  // SQLite would follow a link and wait on a FIFO planted under the board's name: refused, and
  // kept as it is.
  if (!rt::IsRegularFileOrAbsent(file_)) return SQLITE_CANTOPEN;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    close();
    return rc;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // A file that cannot be written is opened read-only without a word: a connection kept so would
  // fail every later try, even once the file can be written again.
  if (sqlite3_db_readonly(db_, "main") == 1) rc = SQLITE_READONLY;
  std::string check;
  for (const char* step : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
    if (rc == SQLITE_OK) rc = RunFixed(db_, step);
  }
  if (rc == SQLITE_OK) rc = RunFixed(db_, "PRAGMA quick_check", &check);
  if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
  if (rc == SQLITE_OK) rc = RunFixed(db_, kSchema);
  if (rc != SQLITE_OK) close();
  return rc;
}

void SqliteLeaderboard::close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteLeaderboard::moveAside() {
  std::error_code error;
  int n = 1;
  while (std::filesystem::exists(WithSuffix(file_, ".corrupt-" + std::to_string(n)), error)) ++n;
  const std::string suffix = ".corrupt-" + std::to_string(n);
  const std::filesystem::path aside = WithSuffix(file_, suffix);
  std::filesystem::rename(file_, aside, error);
  if (error) {
    Log("leaderboard: " + file_.string() + " is unreadable and cannot be moved aside (" +
        error.message() + ")");
    return false;
  }
  // The journal files belong to the damaged file; a new database must not pick them up.
  for (const char* journal : {"-wal", "-shm"}) {
    std::error_code ignored;
    const auto from = WithSuffix(file_, journal);
    if (std::filesystem::exists(from, ignored)) {
      std::filesystem::rename(from, WithSuffix(aside, journal), ignored);
      if (ignored) std::filesystem::remove(from, ignored);
    }
  }
  Log("leaderboard: " + file_.string() + " is unreadable; moved aside to " + aside.string() +
      " and a new board started");
  return true;
}

bool SqliteLeaderboard::inMemory() const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  return db_ == nullptr;
}

std::size_t SqliteLeaderboard::unsavedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      submitted_.begin(), submitted_.end(), [](const Submitted& s) { return s.entry.id == 0; }));
}

std::optional<int64_t> SqliteLeaderboard::submit(const std::string& boardId,
                                                 const std::string& name, uint32_t score) {
  LeaderboardEntry entry;
  entry.name = CleanPlayerName(name);
  entry.score = score;
  entry.time = NowSeconds();
  int64_t runId = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    runId = nextRunId_--;
    submitted_.push_back({runId, boardId, std::move(entry)});
    // Bounded: the oldest saved ones go first, then (with a line) the oldest unsaved.
    std::size_t saved = 0;
    for (const Submitted& s : submitted_) saved += s.entry.id != 0 ? 1 : 0;
    for (auto it = submitted_.begin(); saved > kMaxSavedKept && it != submitted_.end();) {
      if (it->entry.id != 0) {
        it = submitted_.erase(it);
        --saved;
      } else {
        ++it;
      }
    }
    if (submitted_.size() - saved > kMaxUnsaved) {
      const auto oldest = std::find_if(submitted_.begin(), submitted_.end(),
                                       [](const Submitted& s) { return s.entry.id == 0; });
      Log("leaderboard: too many scores wait for the file; the oldest is dropped");
      submitted_.erase(oldest);
    }
  }
  wake_.notify_all();
  return runId;
}

int SqliteLeaderboard::insert(const std::string& board, const LeaderboardEntry& entry,
                              int64_t& rowId) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, kInsert, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_bind_text(statement, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, entry.name.data(), static_cast<int>(entry.name.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int64(statement, 3, static_cast<int64_t>(entry.score));
  sqlite3_bind_int64(statement, 4, entry.time);
  rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) rowId = sqlite3_last_insert_rowid(db_);
  sqlite3_finalize(statement);
  return rc;
}

void SqliteLeaderboard::writeUnsaved() {
  std::lock_guard<std::mutex> dbLock(dbMutex_);
  bool checkFile = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    checkFile = damageSeen_;
    damageSeen_ = false;
  }
  if (checkFile) close();  // opened again below, through the check
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (db_ == nullptr && !openOrRecover()) return;
    for (;;) {
      std::optional<LeaderboardEntry> next;
      std::string board;
      int64_t runId = 0;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Submitted& s : submitted_) {
          if (s.entry.id != 0) continue;
          next = s.entry;
          board = s.board;
          runId = s.runId;
          break;
        }
      }
      if (!next) return;
      int64_t rowId = 0;
      const int rc = insert(board, *next, rowId);
      if (rc == SQLITE_DONE) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Submitted& s : submitted_) {
          if (s.runId == runId) s.entry.id = rowId;
        }
        continue;
      }
      if (!IsDamage(rc)) {
        // Locked, full, read-only...: the score waits for the next try.
        Log(std::string("leaderboard: a score waits to be saved (") + sqlite3_errstr(rc) + ")");
        return;
      }
      Log(std::string("leaderboard: the file went bad while saving: ") + sqlite3_errstr(rc));
      close();
      break;  // the next attempt moves it aside
    }
  }
}

void SqliteLeaderboard::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto waiting = [this] {
      return damageSeen_ || std::any_of(submitted_.begin(), submitted_.end(),
                                        [](const Submitted& s) { return s.entry.id == 0; });
    };
    if (!stopping_) {
      if (waiting()) {
        wake_.wait_for(lock, kRetryEvery, [this] { return stopping_; });
      } else {
        wake_.wait(lock, [&] { return stopping_ || waiting(); });
      }
    }
    const bool last = stopping_;
    lock.unlock();
    writeUnsaved();  // on the way out too: one more try before the board closes
    lock.lock();
    if (last) {
      const std::size_t lost = static_cast<std::size_t>(
          std::count_if(submitted_.begin(), submitted_.end(),
                        [](const Submitted& s) { return s.entry.id == 0; }));
      if (lost > 0) {
        Log("leaderboard: " + std::to_string(lost) + " score(s) could not be saved to " +
            file_.string());
      }
      return;
    }
  }
}

std::vector<LeaderboardEntry> SqliteLeaderboard::top(const std::string& boardId, int count) {
  std::vector<LeaderboardEntry> entries;
  if (count <= 0) return entries;
  std::vector<Ranked> ranked;
  // Its own short-lived connection, read-only, waiting for a lock a few milliseconds at most.
  sqlite3* reader = nullptr;
  int rc = rt::IsRegularFileOrAbsent(file_)
               ? sqlite3_open_v2(file_.c_str(), &reader,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr)
               : SQLITE_CANTOPEN;
  sqlite3_stmt* select = nullptr;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(reader, kBusyTimeoutMs);
    rc = sqlite3_prepare_v2(reader, kSelect, -1, &select, nullptr);
  }
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(select, 1, boardId.data(), static_cast<int>(boardId.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(select, 2, count);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      LeaderboardEntry entry;
      entry.id = sqlite3_column_int64(select, 0);
      const auto* text = sqlite3_column_text(select, 1);
      // Read back through the same cleaning: the file may have been edited by hand.
      entry.name = CleanPlayerName(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      const int64_t stored = sqlite3_column_int64(select, 2);
      constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
      entry.score = static_cast<uint32_t>(stored < 0 ? 0 : (stored > kMax ? kMax : stored));
      entry.time = sqlite3_column_int64(select, 3);
      ranked.push_back({entry, entry.id});
    }
    if (rc != SQLITE_DONE) ranked.clear();
  }
  sqlite3_finalize(select);
  sqlite3_close_v2(reader);

  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (IsDamage(rc)) damageSeen_ = true;
    // This run's scores keep their run ids; those not in the file yet are added.
    for (const Submitted& s : submitted_) {
      if (s.board != boardId) continue;
      const auto inFile = std::find_if(ranked.begin(), ranked.end(), [&](const Ranked& r) {
        return s.entry.id != 0 && r.entry.id == s.entry.id;
      });
      if (inFile != ranked.end()) {
        inFile->entry.id = s.runId;
        continue;
      }
      LeaderboardEntry entry = s.entry;
      const int64_t order =
          s.entry.id != 0 ? s.entry.id : std::numeric_limits<int64_t>::max() / 2 - s.runId;
      entry.id = s.runId;
      ranked.push_back({std::move(entry), order});
    }
  }
  if (IsDamage(rc)) wake_.notify_all();
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.entry.score != b.entry.score) return a.entry.score > b.entry.score;
    if (a.entry.time != b.entry.time) return a.entry.time < b.entry.time;
    return a.order < b.order;
  });
  if (ranked.size() > static_cast<std::size_t>(count))
    ranked.resize(static_cast<std::size_t>(count));
  for (Ranked& r : ranked) entries.push_back(std::move(r.entry));
  return entries;
}

std::string SqliteLeaderboard::journalMode() {
  std::lock_guard<std::mutex> lock(dbMutex_);
  std::string mode;
  if (db_ != nullptr) RunFixed(db_, "PRAGMA journal_mode", &mode);
  return mode;
}

}  // namespace services
