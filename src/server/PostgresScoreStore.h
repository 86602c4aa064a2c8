#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

struct pg_conn;
struct pg_result;

namespace server {

// The scores in PostgreSQL, for a host with many players: any number of server and worker
// processes on any number of machines share one database, and the queue hands each pending score
// to one worker (FOR UPDATE SKIP LOCKED).
class PostgresScoreStore final : public ScoreStore {
 public:
  explicit PostgresScoreStore(const std::string& connection);
  ~PostgresScoreStore() override;
  PostgresScoreStore(const PostgresScoreStore&) = delete;
  PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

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
  class Result;
  // A parameter: text, or bytes sent as binary.
  struct Param {
    std::string value;
    bool binary = false;
  };
  Result run(const char* sql, const std::vector<Param>& params);

  std::mutex mutex_;
  pg_conn* connection_ = nullptr;
};

}  // namespace server
