/*
 * Keeps scores, view counts and the verification queue in a SQLite file. Each public call locks
 * the store's mutex, prepares a statement, binds its parameters in the order of the question
 * marks, steps it and lets it be finalised on return. A score enters as pending, is marked
 * verifying by a claim, and gets its final status when finished. Failures are thrown as
 * std::runtime_error with SQLite's own message.
 */
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server {

// One prepared statement, its parameters bound in order, finalised when it goes.
class SqliteScoreStore::Statement {
 public:
  Statement(SqliteScoreStore& store, const char* sql) : store_(store) {
    if (sqlite3_prepare_v2(store.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      // The destructor does not run when a constructor throws, but SQLite leaves the statement
      // null on a failed prepare, so nothing leaks.
      store.fail("prepare");
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(const std::string& text) {
    // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes it
    // copy the bytes, so the string need not live until step.
    check(sqlite3_bind_text(statement_, ++index_, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // Has its own name because text and bytes are both std::string here; through bind a proof would
  // be stored as text.
  Statement& bindBlob(const std::string& bytes) {
    check(sqlite3_bind_blob(statement_, ++index_, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& bind(int64_t number) {
    check(sqlite3_bind_int64(statement_, ++index_, number));
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // Reached also when another connection still holds the lock after the busy timeout. fail
    // throws, so no value is returned on this path.
    store_.fail("step");
  }
  // Columns count from 0, unlike parameters.
  [[nodiscard]] int64_t number(int column) const {
    return sqlite3_column_int64(statement_, column);
  }
  [[nodiscard]] std::string text(int column) const {
    // Reading by pointer and size keeps zero bytes, so this serves for proofs as well as text. The
    // pointer is null for NULL and for an empty value, and both give "".
    const auto* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), size);
  }

 private:
  void check(int code) {
    if (code != SQLITE_OK) store_.fail("bind");
  }
  SqliteScoreStore& store_;
  sqlite3_stmt* statement_ = nullptr;
  int index_ = 0;
};

namespace {

// Run at every open. IF NOT EXISTS leaves present tables as they are, so a column added here would
// not reach an existing file. The proof may be NULL because finish clears it. Ids rise and are not
// reused, so the lowest id is the oldest score. The two indexes lead with the columns that
// topVerified and claim filter by.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id TEXT NOT NULL,
  name TEXT NOT NULL,
  mode TEXT NOT NULL,
  value INTEGER NOT NULL,
  version TEXT NOT NULL,
  proof BLOB,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL,
  submitted_at INTEGER NOT NULL,
  claimed_by TEXT,
  claimed_at INTEGER
);
CREATE INDEX IF NOT EXISTS scores_board ON scores (game_id, mode, status, value);
CREATE INDEX IF NOT EXISTS scores_queue ON scores (status, version, id);
CREATE TABLE IF NOT EXISTS views (game_id TEXT PRIMARY KEY, count INTEGER NOT NULL);
)";

// Relies on the column order id, name, mode, value, status, reason; every SELECT read through it
// must keep that order.
ScoreRow ReadRow(const auto& statement) {
  return {statement.number(0), statement.text(1), statement.text(2),
          statement.number(3), statement.text(4), statement.text(5)};
}

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed. The
    // text is copied first because closing frees it, and the destructor will not run after the
    // throw.
    const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  // Waits up to five seconds for another connection's lock before failing. It is set before the
  // statements below, which can already meet such a lock.
  sqlite3_busy_timeout(db_, 5000);
  // With a write-ahead log, readers carry on while another connection writes, which suits the
  // separate connections of the workers and the HTTP side.
  execute("PRAGMA journal_mode=WAL");
  execute("PRAGMA synchronous=NORMAL");
  execute(kSchema);
}

SqliteScoreStore::~SqliteScoreStore() {
  sqlite3_close(db_);
}

void SqliteScoreStore::fail(const char* what) const {
  // The message is that of the connection's latest call, so this has to run before any other call
  // on it.
  throw std::runtime_error(std::string("database ") + what + ": " + sqlite3_errmsg(db_));
}

void SqliteScoreStore::execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free, since SQLite owns the buffer.
    const std::string why = error != nullptr ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error("database: " + why);
  }
}

int64_t SqliteScoreStore::addView(const std::string& gameId) {
  // Declared before the statement, here and in the other calls, so the statement is finalised
  // before the mutex is released.
  std::lock_guard lock(mutex_);
  // The first view inserts 1, and later ones hit the primary key and add 1 in the same statement,
  // so concurrent views are not lost.
  Statement upsert(*this,
                   "INSERT INTO views (game_id, count) VALUES (?, 1) "
                   "ON CONFLICT (game_id) DO UPDATE SET count = count + 1 RETURNING count");
  upsert.bind(gameId);
  return upsert.step() ? upsert.number(0) : 0;
}

int64_t SqliteScoreStore::submit(const ScoreSubmission& s, const std::string& reason) {
  std::lock_guard lock(mutex_);
  Statement insert(*this,
                   "INSERT INTO scores (game_id, name, mode, value, version, proof, status, "
                   "reason, address, submitted_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?) "
                   "RETURNING id");
  // Nine values for nine question marks; the status is written into the SQL and takes none.
  insert.bind(s.gameId).bind(s.name).bind(s.mode).bind(s.value).bind(s.version);
  insert.bindBlob(s.proof).bind(reason).bind(s.address).bind(s.submittedAt);
  return insert.step() ? insert.number(0) : 0;
}

std::optional<ScoreRow> SqliteScoreStore::score(const std::string& gameId, int64_t id) {
  std::lock_guard lock(mutex_);
  // The game id is part of the condition, so an id belonging to another game is not found.
  Statement select(*this,
                   "SELECT id, name, mode, value, status, reason FROM scores "
                   "WHERE game_id = ? AND id = ?");
  select.bind(gameId).bind(id);
  if (!select.step()) return std::nullopt;
  return ReadRow(select);
}

std::vector<ScoreRow> SqliteScoreStore::topVerified(const std::string& gameId,
                                                    const std::string& mode, int limit) {
  std::lock_guard lock(mutex_);
  // Equal values go to the lower id, the earlier submission: 900 (id 7), 900 (id 3) and 1200 (id
  // 9) come out as ids 9, 3, 7.
  Statement select(*this,
                   "SELECT id, name, mode, value, status, reason FROM scores "
                   "WHERE game_id = ? AND mode = ? AND status = 'verified' "
                   "ORDER BY value DESC, id ASC LIMIT ?");
  select.bind(gameId).bind(mode).bind(static_cast<int64_t>(limit));
  std::vector<ScoreRow> rows;
  while (select.step()) rows.push_back(ReadRow(select));
  return rows;
}

int64_t SqliteScoreStore::waitingCount() {
  std::lock_guard lock(mutex_);
  Statement count(*this, "SELECT count(*) FROM scores WHERE status IN ('pending', 'verifying')");
  return count.step() ? count.number(0) : 0;
}

std::optional<VerifyJob> SqliteScoreStore::claim(const std::string& version,
                                                 const std::string& worker, int64_t now,
                                                 int64_t staleBefore) {
  std::lock_guard lock(mutex_);
  // One statement: SQLite runs it under its write lock, so two workers (threads or processes)
  // never take the same score.
  Statement take(*this,
                 "UPDATE scores SET status = 'verifying', claimed_by = ?, claimed_at = ? "
                 "WHERE id = (SELECT id FROM scores WHERE version = ? AND "
                 "(status = 'pending' OR (status = 'verifying' AND claimed_at < ?)) "
                 "ORDER BY id LIMIT 1) RETURNING id, value, proof");
  // A verifying score is taken again only if claimed strictly before staleBefore: with 1000, a
  // claim at 999 is retaken and one at 1000 is not. Retaking writes the new worker and time, so
  // the wait starts over.
  take.bind(worker).bind(now).bind(version).bind(staleBefore);
  if (!take.step()) return std::nullopt;
  return VerifyJob{take.number(0), take.number(1), take.text(2)};
}

void SqliteScoreStore::finish(int64_t id, const std::string& status, const std::string& reason) {
  std::lock_guard lock(mutex_);
  // Once the status is verified or rejected, claim no longer matches the row, however old its
  // claimed_at. An id that is not there changes nothing and raises no error.
  Statement update(*this,
                   "UPDATE scores SET status = ?, reason = ?, proof = NULL, claimed_by = NULL "
                   "WHERE id = ?");
  update.bind(status).bind(reason).bind(id);
  update.step();
}

}  // namespace server
