/*
 * Keeps scores, view counts and the verification queue in PostgreSQL over one libpq connection.
 * Public methods take the mutex, because two threads must not use a connection at once, and send
 * their statement through run(), which turns a failed one into an exception. A score enters
 * through submit() as 'pending', claim() marks it 'verifying' and hands out its proof, and
 * finish() stores the outcome and drops the proof. Each change is a single statement, so processes
 * sharing the database need no transaction around it.
 */
#include "server/PostgresScoreStore.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace server {

// A query's result, cleared when it goes.
class PostgresScoreStore::Result {
 public:
  explicit Result(PGresult* result) : result_(result, PQclear) {}
  [[nodiscard]] int rows() const { return PQntuples(result_.get()); }
  [[nodiscard]] const PGresult* raw() const { return result_.get(); }
  [[nodiscard]] std::string text(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
  }
  [[nodiscard]] int64_t number(int row, int column) const { return std::stoll(text(row, column)); }
  // A bytea column in the text form (hex).
  [[nodiscard]] std::string bytes(int row, int column) const {
    // finish() sets the proof to NULL, which comes back as an empty string here.
    if (PQgetisnull(result_.get(), row, column) != 0) return {};
    std::size_t size = 0;
    const auto raw = reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column));
    unsigned char* unescaped = PQunescapeBytea(raw, &size);
    if (unescaped == nullptr) throw std::runtime_error("database: unreadable proof");
    // libpq allocated the decoded bytes, so they are copied with their explicit size (they may
    // hold zeros) and released with PQfreemem.
    std::string out(reinterpret_cast<char*>(unescaped), size);
    PQfreemem(unescaped);
    return out;
  }
  // Reads columns by position: a query used with it must select id, name, mode, value, status,
  // reason in that order.
  [[nodiscard]] ScoreRow row(int index) const {
    return {number(index, 0), text(index, 1), text(index, 2),
            number(index, 3), text(index, 4), text(index, 5)};
  }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

namespace {

// Runs at every start, and IF NOT EXISTS leaves existing tables as they are, so editing a column
// here does not change a database already in use. scores_board fits the filter and order of
// topVerified(), scores_queue the lookup in claim().
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS scores (
  id BIGSERIAL PRIMARY KEY,
  game_id TEXT NOT NULL,
  name TEXT NOT NULL,
  mode TEXT NOT NULL,
  value BIGINT NOT NULL,
  version TEXT NOT NULL,
  proof BYTEA,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL,
  submitted_at BIGINT NOT NULL,
  claimed_by TEXT,
  claimed_at BIGINT
);
CREATE INDEX IF NOT EXISTS scores_board ON scores (game_id, mode, status, value);
CREATE INDEX IF NOT EXISTS scores_queue ON scores (status, version, id);
CREATE TABLE IF NOT EXISTS views (game_id TEXT PRIMARY KEY, count BIGINT NOT NULL);
)";

}  // namespace

PostgresScoreStore::PostgresScoreStore(const std::string& connection) {
  connection_ = PQconnectdb(connection.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    // The message lives in the connection object, which exists even after a failed connect, so it
    // is copied before PQfinish frees it.
    const std::string why = PQerrorMessage(connection_);
    PQfinish(connection_);
    connection_ = nullptr;
    throw std::runtime_error("cannot connect to PostgreSQL: " + why);
  }
  // The server's notices (a table already there) are not the operator's business.
  PQsetNoticeProcessor(
      connection_, [](void* /*arg*/, const char* /*message*/) {}, nullptr);
  // Several processes may create the schema at once on a fresh database: one at a time.
  run("SELECT pg_advisory_lock(7215)", {});
  // PQexec runs the whole string as one transaction and stops at the first error, so this one
  // status covers all the statements.
  const Result created(PQexec(connection_, kSchema));
  const bool ok = PQresultStatus(created.raw()) == PGRES_COMMAND_OK;
  // Taken before the unlock, whose own query would overwrite the connection's error message.
  const std::string why = ok ? std::string() : PQerrorMessage(connection_);
  run("SELECT pg_advisory_unlock(7215)", {});
  if (!ok) throw std::runtime_error("database schema: " + why);
}

PostgresScoreStore::~PostgresScoreStore() {
  PQfinish(connection_);
}

// Callers hold mutex_, except the constructor, whose object no other thread can know yet. Text
// parameters are read up to their terminating zero and their lengths ignored; binary ones use the
// length. The final 0 asks for results as text, which number() and bytes() rely on.
PostgresScoreStore::Result PostgresScoreStore::run(const char* sql,
                                                   const std::vector<Param>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  Result result(PQexecParams(connection_, sql, static_cast<int>(params.size()), nullptr,
                             values.data(), lengths.data(), formats.data(), 0));
  const ExecStatusType status = PQresultStatus(result.raw());
  // Statements without rows report COMMAND_OK, SELECT and RETURNING report TUPLES_OK. A null
  // result counts as a fatal error and throws too.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("database: ") + PQerrorMessage(connection_));
  }
  return result;
}

// Insert and increment are one statement, so simultaneous views are not lost: a new game returns
// 1, a stored count of 4 becomes 5 and returns 5.
int64_t PostgresScoreStore::addView(const std::string& gameId) {
  std::lock_guard lock(mutex_);
  const Result r =
      run("INSERT INTO views (game_id, count) VALUES ($1, 1) "
          "ON CONFLICT (game_id) DO UPDATE SET count = views.count + 1 RETURNING count",
          {{gameId}});
  return r.rows() > 0 ? r.number(0, 0) : 0;
}

// The proof goes as binary because it may contain zero bytes; numbers go as text and are cast in
// the SQL. Returns the new row's id, which score() and finish() take.
int64_t PostgresScoreStore::submit(const ScoreSubmission& s, const std::string& reason) {
  std::lock_guard lock(mutex_);
  const Result r = run(
      "INSERT INTO scores (game_id, name, mode, value, version, proof, status, reason, address, "
      "submitted_at) VALUES ($1, $2, $3, $4::bigint, $5, $6, 'pending', $7, $8, $9::bigint) "
      "RETURNING id",
      {{s.gameId},
       {s.name},
       {s.mode},
       {std::to_string(s.value)},
       {s.version},
       {s.proof, true},
       {reason},
       {s.address},
       {std::to_string(s.submittedAt)}});
  return r.rows() > 0 ? r.number(0, 0) : 0;
}

// Both the game and the id must match, so an id belonging to another game gives nullopt.
std::optional<ScoreRow> PostgresScoreStore::score(const std::string& gameId, int64_t id) {
  std::lock_guard lock(mutex_);
  const Result r =
      run("SELECT id, name, mode, value, status, reason FROM scores "
          "WHERE game_id = $1 AND id = $2::bigint",
          {{gameId}, {std::to_string(id)}});
  if (r.rows() == 0) return std::nullopt;
  return r.row(0);
}

// Equal values rank by the lower id, the earlier entry: 90 (id 7), 90 (id 3) and 120 (id 9) come
// back as ids 9, 3, 7.
std::vector<ScoreRow> PostgresScoreStore::topVerified(const std::string& gameId,
                                                      const std::string& mode, int limit) {
  std::lock_guard lock(mutex_);
  const Result r =
      run("SELECT id, name, mode, value, status, reason FROM scores "
          "WHERE game_id = $1 AND mode = $2 AND status = 'verified' "
          "ORDER BY value DESC, id ASC LIMIT $3::int",
          {{gameId}, {mode}, {std::to_string(limit)}});
  std::vector<ScoreRow> rows;
  for (int i = 0; i < r.rows(); ++i) rows.push_back(r.row(i));
  return rows;
}

int64_t PostgresScoreStore::waitingCount() {
  std::lock_guard lock(mutex_);
  const Result r = run("SELECT count(*) FROM scores WHERE status IN ('pending', 'verifying')", {});
  return r.rows() > 0 ? r.number(0, 0) : 0;
}

// Takes the lowest matching id, pending or abandoned: with staleBefore 1000, a 'verifying' row
// claimed at 900 is handed out again, one claimed at 1000 is not. Gives nullopt when nothing
// matches this version.
std::optional<VerifyJob> PostgresScoreStore::claim(const std::string& version,
                                                   const std::string& worker, int64_t now,
                                                   int64_t staleBefore) {
  std::lock_guard lock(mutex_);
  // The row is locked by the first worker that reaches it; the others skip it and take another.
  const Result r =
      run("UPDATE scores SET status = 'verifying', claimed_by = $1, claimed_at = $2::bigint "
          "WHERE id = (SELECT id FROM scores WHERE version = $3 AND "
          "(status = 'pending' OR (status = 'verifying' AND claimed_at < $4::bigint)) "
          "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, value, proof",
          {{worker}, {std::to_string(now)}, {version}, {std::to_string(staleBefore)}});
  if (r.rows() == 0) return std::nullopt;
  return VerifyJob{r.number(0, 0), r.number(0, 1), r.bytes(0, 2)};
}

// claimed_at keeps its last value, since claim() looks at it only for rows in 'verifying'.
void PostgresScoreStore::finish(int64_t id, const std::string& status, const std::string& reason) {
  std::lock_guard lock(mutex_);
  run("UPDATE scores SET status = $1, reason = $2, proof = NULL, claimed_by = NULL "
      "WHERE id = $3::bigint",
      {{status}, {reason}, {std::to_string(id)}});
}

}  // namespace server
