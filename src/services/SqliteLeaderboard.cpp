#include "services/SqliteLeaderboard.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <system_error>

#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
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

// Runs a statement of fixed text (no outside input) and gives the first column of its last row.
bool RunFixed(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = sql;
  while (rest != nullptr && *rest != '\0') {
    if (sqlite3_prepare_v2(db, rest, -1, &statement, &rest) != SQLITE_OK) return false;
    if (statement == nullptr) break;  // only spaces were left
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (firstColumn != nullptr) {
        const auto* text = sqlite3_column_text(statement, 0);
        *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return false;
  }
  return true;
}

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

}  // namespace

SqliteLeaderboard::SqliteLeaderboard(std::filesystem::path file) : file_(std::move(file)) {
  openOrRecover();
}

SqliteLeaderboard::~SqliteLeaderboard() {
  close();
}

void SqliteLeaderboard::openOrRecover() {
  std::error_code ignored;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  if (open(file_.string())) return;
  if (std::filesystem::exists(file_, ignored)) {
    if (moveAside() && open(file_.string())) return;
  }
  Log("leaderboard: cannot use " + file_.string() + "; scores are kept in memory for this run");
  if (open(":memory:")) inMemory_ = true;
}

bool SqliteLeaderboard::open(const std::string& target) {
  close();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(target.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  std::string check;
  const bool ready =
      RunFixed(db_, "PRAGMA journal_mode=WAL") && RunFixed(db_, "PRAGMA synchronous=FULL") &&
      RunFixed(db_, "PRAGMA quick_check", &check) && check == "ok" && RunFixed(db_, kSchema) &&
      sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_, kSelect, -1, &select_, nullptr) == SQLITE_OK;
  if (!ready) {
    close();
    return false;
  }
  return true;
}

void SqliteLeaderboard::close() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(select_);
  insert_ = select_ = nullptr;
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

void SqliteLeaderboard::recover(const std::string& why) {
  Log("leaderboard: " + why);
  close();
  inMemory_ = false;
  openOrRecover();
}

std::optional<int64_t> SqliteLeaderboard::submit(const std::string& boardId,
                                                 const std::string& name, uint32_t score) {
  const std::string cleanName = CleanPlayerName(name);
  const int64_t now = NowSeconds();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (insert_ == nullptr) return std::nullopt;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_text(insert_, 1, boardId.data(), static_cast<int>(boardId.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, cleanName.data(), static_cast<int>(cleanName.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert_, 3, static_cast<int64_t>(score));
    sqlite3_bind_int64(insert_, 4, now);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc == SQLITE_DONE) return sqlite3_last_insert_rowid(db_);
    if (!IsDamage(rc) || inMemory_) {
      Log(std::string("leaderboard: a score could not be saved: ") + sqlite3_errstr(rc));
      return std::nullopt;
    }
    recover(std::string("the file went bad while saving: ") + sqlite3_errstr(rc));
  }
  return std::nullopt;
}

std::vector<LeaderboardEntry> SqliteLeaderboard::top(const std::string& boardId, int count) {
  std::vector<LeaderboardEntry> entries;
  if (count <= 0) return entries;
  for (int attempt = 0; attempt < 2; ++attempt) {
    entries.clear();
    if (select_ == nullptr) return entries;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, boardId.data(), static_cast<int>(boardId.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(select_, 2, count);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
      LeaderboardEntry entry;
      entry.id = sqlite3_column_int64(select_, 0);
      const auto* text = sqlite3_column_text(select_, 1);
      // Read back through the same cleaning: the file may have been edited by hand.
      entry.name = CleanPlayerName(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      const int64_t stored = sqlite3_column_int64(select_, 2);
      constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
      entry.score = static_cast<uint32_t>(stored < 0 ? 0 : (stored > kMax ? kMax : stored));
      entry.time = sqlite3_column_int64(select_, 3);
      entries.push_back(std::move(entry));
    }
    sqlite3_reset(select_);
    if (rc == SQLITE_DONE) return entries;
    if (!IsDamage(rc) || inMemory_) return {};
    recover(std::string("the file went bad while reading: ") + sqlite3_errstr(rc));
  }
  return {};
}

std::string SqliteLeaderboard::journalMode() {
  std::string mode;
  if (db_ != nullptr) RunFixed(db_, "PRAGMA journal_mode", &mode);
  return mode;
}

}  // namespace services
