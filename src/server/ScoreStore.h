#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

// A score as it is sent in, with its proof (zstd-compressed, as submitted).
struct ScoreSubmission {
  std::string gameId;
  std::string name;
  std::string mode;
  int64_t value = 0;
  std::string version;  // the game version that played the proof
  std::string proof;
  std::string address;  // who sent it
  int64_t submittedAt = 0;
};

// A score as views show it.
struct ScoreRow {
  int64_t id = 0;
  std::string name;
  std::string mode;
  int64_t value = 0;
  std::string status;  // pending, verifying, verified, rejected
  std::string reason;
};

// A score a worker has taken to verify.
struct VerifyJob {
  int64_t id = 0;
  int64_t value = 0;
  std::string proof;
};

// The scores, their proofs and the verification queue, in a database. Every call may throw
// std::runtime_error when the database fails; values always travel as bound parameters.
class ScoreStore {
 public:
  static constexpr const char* kPending = "pending";
  static constexpr const char* kVerifying = "verifying";
  static constexpr const char* kVerified = "verified";
  static constexpr const char* kRejected = "rejected";

  virtual ~ScoreStore() = default;

  // Counts a view of the game; returns the game's views so far.
  virtual int64_t addView(const std::string& gameId) = 0;
  // Keeps a score, pending, with the status text it is given; returns its id.
  virtual int64_t submit(const ScoreSubmission& score, const std::string& reason) = 0;
  [[nodiscard]] virtual std::optional<ScoreRow> score(const std::string& gameId, int64_t id) = 0;
  // The best verified scores of a mode, best first.
  [[nodiscard]] virtual std::vector<ScoreRow> topVerified(const std::string& gameId,
                                                          const std::string& mode, int limit) = 0;
  [[nodiscard]] virtual int64_t waitingCount() = 0;
  // Takes the oldest pending score of a game version for `worker` (or one whose worker took it
  // before `staleBefore` and never finished); no two callers ever get the same one.
  virtual std::optional<VerifyJob> claim(const std::string& version, const std::string& worker,
                                         int64_t now, int64_t staleBefore) = 0;
  // Ends a verification: verified or rejected, with the reason; the proof is dropped.
  virtual void finish(int64_t id, const std::string& status, const std::string& reason) = 0;

  // `postgresql://...` (or `postgres://...`) opens PostgreSQL; anything else is a SQLite file.
  static std::unique_ptr<ScoreStore> Open(const std::string& database);
};

}  // namespace server
