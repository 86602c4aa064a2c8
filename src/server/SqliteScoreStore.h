#pragma once

#include <mutex>
#include <string>

#include "server/ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The scores in one SQLite file, in WAL mode so that readers never wait for the worker; several
// processes may share the file (writes wait up to five seconds for each other).
class SqliteScoreStore final : public ScoreStore {
 public:
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  int64_t addView(const std::string& gameId) override;
  int64_t submit(const ScoreSubmission& score, const std::string& reason) override;
  std::optional<ScoreRow> score(const std::string& gameId, int64_t id) override;
  std::vector<ScoreRow> topVerified(const std::string& gameId, const std::string& mode,
                                    int limit) override;
  int64_t waitingCount() override;
  std::optional<VerifyJob> claim(const std::string& version, const std::string& worker, int64_t now,
                                 int64_t staleBefore) override;
  void finish(int64_t id, const std::string& status, const std::string& reason) override;

 private:
  class Statement;
  void execute(const char* sql);
  [[noreturn]] void fail(const char* what) const;

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace server
